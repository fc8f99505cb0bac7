// Any bytes as an adventure text: the choices are its lines without "*", every choice and the
// lines before the first one collect without reading past the text, taking any choice (with
// values given, cancelled, or holding ">" themselves) leaves a story without ">", and a next
// file the text names either stays inside the adventure folder or names no file at all.

#include "adventure/adventure_folder.h"
#include "adventure/adventure_text.h"
#include "common/settings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

using namespace orvane;

[[noreturn]] void fail()
{
    __builtin_trap();
}

/** Variables named by the first placeholders of the text, so substitution has work to do. */
QList<VariableRecord> catalogueFor(const QString& text)
{
    QList<VariableRecord> catalogue = {{QStringLiteral("monster"), {}}};
    qsizetype from = 0;
    while (catalogue.size() < 4) {
        const qsizetype open = text.indexOf(QLatin1Char('['), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open);
        if (close < 0)
            break;
        catalogue.append({text.mid(open + 1, close - open - 1).left(8), {}});
        from = close + 1;
    }
    return catalogue;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pointed = (settings().Path = QStringLiteral("/fuzz/data/"), true);
    (void)pointed;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = SplitTextLines(bytes);
    const QStringList choices = ChoicesOf(lines);
    for (const QString& line : lines) {
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            fail();
    }

    const QString whole = QString::fromLatin1(bytes);
    const QList<VariableRecord> catalogue = catalogueFor(whole);
    const QString folder = AdventureFolder();
    // Only the first choices: a text of thousands of short lines is no slower per byte.
    const int count = int(qMin<qsizetype>(choices.size(), 16));
    for (int index = -1; index <= count; ++index) {
        const ChoiceText choice = CollectChoiceText(lines, index);
        if (index >= 0 && index < choices.size() &&
            (!choice.found || !choice.text.startsWith(choices[index])))
            fail();
        if (index >= choices.size() && choice.found)
            fail();
        if (choice.found && index >= 0 && choice.last != (index == choices.size() - 1))
            fail();

        for (int mode = 0; mode < 3; ++mode) {
            int asked = 0;
            const ValueAsker ask = [&](const QString&,
                                       const QString& prompt) -> std::optional<QString> {
                if (!prompt.startsWith(QStringLiteral("Enter a Value for [")))
                    fail();
                ++asked;
                if (mode == 1)
                    return std::nullopt;
                return mode == 0 ? QStringLiteral("orc") : QStringLiteral("a>b<c");
            };
            const StoryStep step =
                TakeChoiceStep(lines, index, QStringLiteral("Before. "), [&](const QString& text) {
                    return SubstituteVariables(text, catalogue, ask);
                });
            if (step.taken != (index >= 0 && choice.found))
                fail();
            if (!step.taken)
                continue;
            if (step.story.contains(QLatin1Char('>')) || !step.story.startsWith("Before. "))
                fail();
            if (asked > catalogue.size())
                fail();
            if (step.nextFile) {
                const QString file = AdventureFile(*step.nextFile);
                if (!file.isEmpty() &&
                    (!file.startsWith(folder) || !IsPlainFileName(*step.nextFile)))
                    fail();
                if (file.isEmpty() == IsPlainFileName(*step.nextFile))
                    fail();
            }
        }
    }
    return 0;
}
