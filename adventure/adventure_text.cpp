/*
 * Parses adventure texts and works out what taking a choice does, without touching windows or
 * files. Bytes become lines, lines become choices with their "*" continuation lines, and
 * TakeChoiceStep combines the chosen text, the filled-in variables and the story so far. Questions
 * to the user go through callbacks, so the caller decides how a value is obtained.
 */
#include "adventure/adventure_text.h"

namespace orvane {

const QString kFirstAdventureFile = QStringLiteral("intro.txt");

QStringList SplitTextLines(QByteArrayView bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(QString::fromLatin1(bytes.sliced(start, i - start)));
        // CR LF counts as one break: in "a", CR, LF, "b" the LF is skipped and the next line
        // starts at 3, so no empty line appears between them.
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no break. After a final break start equals n and nothing is
    // added.
    if (start < n)
        lines.append(QString::fromLatin1(bytes.sliced(start)));
    return lines;
}

bool IsChoiceLine(const QString& line)
{
    return !line.startsWith(QLatin1Char('*'));
}

QStringList ChoicesOf(const QStringList& lines)
{
    QStringList choices;
    for (const QString& line : lines) {
        if (IsChoiceLine(line))
            choices.append(line);
    }
    return choices;
}

ChoiceText CollectChoiceText(const QStringList& lines, int index)
{
    ChoiceText result;
    result.found = index < 0;
    // Starting at -1 lets index -1 match the "*" lines that come before the first choice.
    int choice = -1;
    for (const QString& line : lines) {
        if (IsChoiceLine(line)) {
            ++choice;
            if (choice > index) {
                // The next choice begins: the collected one was not the last.
                return result;
            }
            if (choice == index) {
                result.found = true;
                result.text = line;
            }
        } else if (choice == index) {
            result.text += line.mid(1);
        }
    }
    // Reached when no later choice ended the loop. An index past the last choice leaves found
    // false, so last is false as well.
    result.last = result.found;
    return result;
}

QString StoryPartOf(const QString& text)
{
    const qsizetype cut = text.indexOf(QLatin1Char('>'));
    return cut < 0 ? text : text.left(cut);
}

std::optional<QString> NextFileOf(const QString& text)
{
    const qsizetype start = text.indexOf(QLatin1Char('>'));
    if (start < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf(QLatin1Char('<'), start + 1);
    // For "go>cave.txt<" start is 2 and end is 11, so 8 characters from position 3 give
    // "cave.txt".
    return end < 0 ? text.mid(start + 1) : text.mid(start + 1, end - start - 1);
}

QString ValuePrompt(const QString& name, const QString& text)
{
    // Two line breaks between the question and the text it fills in.
    return QStringLiteral("Enter a Value for [") + name + QStringLiteral("]\n\n") + text;
}

QString SubstituteVariables(const QString& text, const QList<VariableRecord>& catalogue,
                            const ValueAsker& ask)
{
    QString result = text;
    for (const VariableRecord& variable : catalogue) {
        if (result.isEmpty())
            break;
        // A blank record names no variable.
        if (variable.Name.isEmpty())
            continue;
        const QString placeholder = QLatin1Char('[') + variable.Name + QLatin1Char(']');
        // One occurrence is filled in per record. Since the search runs on the result so far, a
        // value containing "[" name "]" of a later record is itself filled in.
        const qsizetype at = result.indexOf(placeholder);
        if (at < 0)
            continue;
        const std::optional<QString> value = ask(variable.Name, ValuePrompt(variable.Name, result));
        if (!value) {
            // The empty result tells the caller about the cancel and also drops values already
            // given.
            result.clear();
            break;
        }
        // With "Ann" for NAME, "See [NAME] now" becomes "See Ann  now", the added space standing
        // before the one already there.
        result = result.left(at) + *value + QLatin1Char(' ') + result.mid(at + placeholder.size());
    }
    return result;
}

StoryStep TakeChoiceStep(const QStringList& lines, int index, const QString& story,
                         const std::function<QString(const QString&)>& substitute)
{
    StoryStep step;
    if (index < 0)
        return step;
    const ChoiceText choice = CollectChoiceText(lines, index);
    if (!choice.found)
        return step;

    // The last choice of a file is filled in only up to its ">".
    const QString written = choice.last ? StoryPartOf(choice.text) : choice.text;
    QString part = substitute ? substitute(written) : written;
    if (part.isEmpty())
        part = written;

    step.taken = true;
    // The cut comes after joining, so a ">" in an asked value also ends the story text there.
    step.story = StoryPartOf(story + part);
    // Uses the whole choice text, because the written part of a last choice has already lost its
    // ">" and the file name.
    step.nextFile = NextFileOf(choice.text);
    return step;
}

} // namespace orvane
