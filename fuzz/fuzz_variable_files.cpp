// Any bytes as "var.dat" or as a value file: whole records only, every record decodes to texts
// that fit their fields and encodes back to itself, the reserved bytes of a value come back as
// they were, and no name read from the catalogue names a file outside the adventure folder.

#include "adventure/adventure_folder.h"
#include "adventure/variable_files.h"
#include "common/settings.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

using orvane::ValueRecord;
using orvane::VariableRecord;

[[noreturn]] void fail()
{
    __builtin_trap();
}

bool fits(const QString& text, qsizetype size)
{
    return text.size() <= size && !text.endsWith(QLatin1Char(' '));
}

void checkCatalogue(const QByteArray& bytes)
{
    const QList<VariableRecord> records = orvane::ParseVariableCatalogue(bytes);
    if (records.size() != bytes.size() / VariableRecord::Size)
        fail();
    for (const VariableRecord& r : records) {
        if (!fits(r.Name, VariableRecord::NameSize) ||
            !fits(r.Description, VariableRecord::DescriptionSize))
            fail();
        const QByteArray again = r.encode();
        const VariableRecord back = VariableRecord::decode(again);
        if (again.size() != VariableRecord::Size || back.Name != r.Name ||
            back.Description != r.Description)
            fail();
        if (orvane::StoredVariableName(r.Name) != r.Name)
            fail();
        const QString file = orvane::ValueFile(r.Name);
        if (!file.isEmpty() && (!file.startsWith(orvane::AdventureFolder()) ||
                                file.mid(orvane::AdventureFolder().size()).contains('/')))
            fail();
    }
}

void checkValues(const QByteArray& bytes)
{
    const QList<ValueRecord> records = orvane::ParseValueFile(bytes);
    if (records.size() != bytes.size() / ValueRecord::Size)
        fail();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const ValueRecord& r = records[i];
        if (!fits(r.Value, ValueRecord::ValueSize))
            fail();
        const QByteArray original = bytes.mid(i * ValueRecord::Size, ValueRecord::Size);
        const QByteArray again = r.encode();
        if (again.size() != ValueRecord::Size ||
            again.mid(ValueRecord::ValueSize) != original.mid(ValueRecord::ValueSize))
            fail();
        if (ValueRecord::decode(again).Value != r.Value)
            fail();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool pointed = (orvane::settings().Path = QStringLiteral("/fuzz/data/"), true);
    (void)pointed;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    checkCatalogue(bytes);
    checkValues(bytes);
    return 0;
}
