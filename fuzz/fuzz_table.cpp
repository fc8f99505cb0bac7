// Any bytes as a table file: no crash, nothing outside the grid's limits, no allocation beyond
// one table; a table read and written again reads back with the same cells.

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
    // The loader never reads more than a whole table; cut the same way.
    const qsizetype cap = qsizetype(kTableRows) * TableRecord::Size;
    const QByteArray bytes(reinterpret_cast<const char*>(data),
                           qMin<qsizetype>(qsizetype(size), cap));
    TableData table;
    QString error;
    QStringList warnings;
    if (!ParseTable(bytes, table, QStringLiteral("/links"), &error, &warnings)) {
        if (error.isEmpty())
            fail();
        return 0;
    }
    if (table.ColumnCount < 2 || table.ColumnCount > kMostGridColumns || !IsTableKind(table.Kind))
        fail();
    for (int c = 0; c < kMostGridColumns; ++c) {
        if (table.width(c) < 0 || table.name(c).size() > kCellLength)
            fail();
    }
    for (int r = 1; r <= kTableRows; ++r) {
        if (table.height(r) < 0)
            fail();
    }
    // Written without relative links and read again, every cell is the same.
    table.RelativeLinks = false;
    TableData again;
    if (!ParseTable(TableBytes(table), again, {}, &error, nullptr))
        fail();
    for (int r = 1; r <= kTableRows; ++r) {
        for (int c = 1; c < table.ColumnCount; ++c) {
            if (table.cell(r, c).size() <= kCellLength && again.cell(r, c) != table.cell(r, c))
                fail();
        }
    }
    return 0;
}
