// Dungeon files through their real steps (BMP, the library, the temporary files) against what a
// user would pick instead: Qt's PNG write and read of the same drawn map; and the export for a
// virtual tabletop, which writes that PNG inside its file, against the PNG alone.

#include "common/program_paths.h"
#include "common/settings.h"
#include "design/dungeon_file.h"
#include "map_bitmap.h"
#include "vtt/universal_vtt.h"

#include <QFile>

#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace orvane;

QImage drawnMap(int size)
{
    const std::vector<uint8_t> bmp = bench::MapBitmap(size);
    return QImage::fromData(bmp.data(), int(bmp.size()), "BMP")
        .convertToFormat(QImage::Format_RGB32);
}

/** A data folder of its own for the temporary files, and a drawn map. */
struct Setting
{
    explicit Setting(int size) : map(drawnMap(size))
    {
        settings().Path = dir.path() + QStringLiteral("/");
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }
    QTemporaryDir dir;
    QImage map;
};

void BM_SaveDungeon(benchmark::State& state)
{
    Setting s(int(state.range(0)));
    const QString path = s.file("cave.dng");
    for (auto _ : state) {
        if (!SaveDungeonFile(s.map, path))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveDungeon)->Arg(2016)->Unit(benchmark::kMillisecond);

void BM_LoadDungeon(benchmark::State& state)
{
    Setting s(int(state.range(0)));
    const QString path = s.file("cave.dng");
    if (!SaveDungeonFile(s.map, path))
        state.SkipWithError("save failed");
    for (auto _ : state) {
        const DungeonLoad load = LoadDungeonFile(path);
        if (load.picture.size() != s.map.size())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(load.picture.constBits());
    }
}
BENCHMARK(BM_LoadDungeon)->Arg(2016)->Unit(benchmark::kMillisecond);

void BM_SavePng(benchmark::State& state)
{
    Setting s(int(state.range(0)));
    const QString path = s.file("cave.png");
    for (auto _ : state) {
        if (!s.map.save(path, "PNG"))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SavePng)->Arg(2016)->Unit(benchmark::kMillisecond);

/** As the editor's command does it: the shipped tiles read, the walls, doors and lights found,
 * the file written. */
void BM_ExportVtt(benchmark::State& state)
{
    Setting s(int(state.range(0)));
    const QString path = s.file("cave.dd2vtt");
    for (auto _ : state) {
        const TabletopTileSet tiles = LoadTabletopTiles(ShippedDataDir());
        if (tiles.templates.empty())
            state.SkipWithError("no shipped tiles");
        const TabletopFeatures found = FindTabletopFeatures(s.map, tiles, TabletopOptions{});
        QByteArray bytes;
        QString error;
        QFile file(path);
        if (!ExportTabletop(s.map, found, 24, 0, &bytes, &error) ||
            !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            state.SkipWithError("export failed");
        state.counters["walls"] = double(found.walls.size());
    }
}
BENCHMARK(BM_ExportVtt)->Arg(2016)->Unit(benchmark::kMillisecond);

void BM_LoadPng(benchmark::State& state)
{
    Setting s(int(state.range(0)));
    const QString path = s.file("cave.png");
    s.map.save(path, "PNG");
    for (auto _ : state) {
        const QImage image(path);
        if (image.size() != s.map.size())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_LoadPng)->Arg(2016)->Unit(benchmark::kMillisecond);

} // namespace
