// Table files against plain buffered file I/O of the same 775,446 bytes (499 records of 1554).

#include "tables/table_file.h"

#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using namespace orvane;

// Fills the named columns and their cells to the full cell length, starting at column 1. Row 3,
// column 12 holds "3 12 " followed by x up to that length, so neighbouring cells differ. Names
// repeat one letter: B for column 1, and A for column 26.
TableData fullTable()
{
    TableData t;
    t.ColumnCount = kMostGridColumns;
    for (int c = 1; c < t.ColumnCount; ++c)
        t.setName(c, QString(kCellLength, QChar(u'A' + c % 26)));
    for (int r = 1; r <= kTableRows; ++r)
        for (int c = 1; c < t.ColumnCount; ++c)
            t.setCell(r, c,
                      QStringLiteral("%1 %2 ").arg(r).arg(c).leftJustified(kCellLength, u'x'));
    return t;
}

void BM_SaveTable(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    // Built before the loop, so that formatting the cells is not timed as saving.
    const TableData table = fullTable();
    for (auto _ : state) {
        if (!SaveTable(table, path, dir.path(), nullptr))
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * kTableRows * TableRecord::Size);
}
BENCHMARK(BM_SaveTable)->Name("BM_SaveTable/full");

void BM_LoadTable(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    // The file is written once, untimed, and the loop then reads it again and again into the same
    // table.
    SaveTable(fullTable(), path, dir.path(), nullptr);
    TableData table;
    for (auto _ : state) {
        if (!LoadTable(table, path, dir.path(), nullptr))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(table.cell(kTableRows, 30));
    }
    state.SetBytesProcessed(state.iterations() * kTableRows * TableRecord::Size);
}
BENCHMARK(BM_LoadTable)->Name("BM_LoadTable/full");

void BM_RawWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("raw").toLocal8Bit();
    const std::vector<char> bytes(size_t(state.range(0)), 'x');
    for (auto _ : state) {
        // Mode "wb" empties the file, so each pass writes the full length again.
        std::FILE* f = std::fopen(path.constData(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closing belongs in the timed part because it flushes what stdio still holds in its
        // buffer.
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
// A fixed number, while the table benchmarks work out their byte count from the record constants,
// so a change to those must be repeated here and for the read.
BENCHMARK(BM_RawWrite)->Arg(775446);

void BM_RawRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath("raw").toLocal8Bit();
    std::vector<char> bytes(size_t(state.range(0)), 'x');
    std::FILE* out = std::fopen(path.constData(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    // Closed before the loop, so that the bytes have left the buffer by the first read.
    std::fclose(out);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.constData(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawRead)->Arg(775446);

} // namespace
