// Any bytes as the CSV of a table: no crash; what imports is a table that dumps to a CSV that
// imports to the same bytes again.

#include "tables/table_csv.h"
#include "tables/table_file.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

[[noreturn]] void fail()
{
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvane;
    const QByteArray csv(reinterpret_cast<const char*>(data), qsizetype(size));
    QByteArray bytes;
    QString error;
    if (!TableFromCsv(csv, {}, &bytes, &error)) {
        if (error.isEmpty())
            fail();
        return 0;
    }
    TableData table;
    if (!ParseTable(bytes, table, {}, &error))
        fail();
    QString dumped;
    if (!TableToCsv(bytes, &dumped, &error))
        fail();
    QByteArray again;
    if (!TableFromCsv(dumped.toUtf8(), {}, &again, &error) || again != bytes)
        fail();
    return 0;
}
