// Any bytes as a link file: no crash or hang. Every event that loads has a kind of 0 to 9, a
// non-empty area on the largest canvas and its own slot number; a module's file name is joined
// to the module's folder only when it names a file inside it; and a loaded event writes as a
// record that reads back as the same event.

#include "links/event_record.h"
#include "links/event_table.h"
#include "links/link_store.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

using namespace orvane;

[[noreturn]] void fail()
{
    __builtin_trap();
}

const QString kFolder = QStringLiteral("/module");

/** A text as a 40-character field gives it back. */
QString asStored(const QString& text)
{
    QString cut = text.left(EventRecord::kTextLength);
    while (!cut.isEmpty() && (cut.back() == QChar(u' ') || cut.back() == QChar(u'\0')))
        cut.chop(1);
    return cut;
}

void checkModuleName(const EventRecord& raw, const EventRecord& loaded)
{
    if (!raw.isModule() || raw.Kind == RollDice || raw.Text[1].isEmpty())
        return;
    const QString& name = raw.Text[1];
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        fail(); // such a record must not load
    if (loaded.Text[1] != kFolder + QLatin1Char('/') + name)
        fail();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const LinkRecords records = ReadLinkRecords(bytes, kFolder);
    if (records.bySlot.size() > EventTable::kHighestPossibleSlot + 1 ||
        records.bySlot.size() * EventRecord::kSize + records.extraBytes != qsizetype(size))
        fail();

    EventTable table;
    table.replace(records.bySlot);
    for (const int slot : table.markerOrder()) {
        const EventRecord* r = table.record(slot);
        const std::optional<QRect> area = table.marker(slot);
        if (!r || !area || !table.inUse(slot) || r->Slot != slot || r->FreeMark != 0 ||
            r->isModule() || !IsEventKind(r->Kind) || area->isEmpty())
            fail();
        checkModuleName(ReadEventRecord(bytes.sliced(qsizetype(slot) * EventRecord::kSize)), *r);

        EventRecord expected = *r;
        for (QString& text : expected.Text)
            text = asStored(text);
        if (ReadEventRecord(WriteEventRecord(*r)) != expected)
            fail();
    }

    // Creating and deleting on top of what was loaded stays within the table.
    if (table.beginCreation() == EventTable::Begin::Started && table.finishCreation({0, 0}, {3, 3}))
        table.deleteCurrent();
    table.markerAt({1, 1});
    return 0;
}
