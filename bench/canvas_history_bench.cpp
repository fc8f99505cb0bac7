// The undo history of a big map: what 50 commits of typical edits keep, and one step back.

#include "design/canvas.h"
#include "map_bitmap.h"
#include "tools/fill_pattern.h"
#include "tools/flood_fill.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

namespace {

using namespace orvane;

constexpr int kCommits = 50;

QImage drawnMap(int side)
{
    const std::vector<uint8_t> bmp = bench::MapBitmap(side);
    return QImage::fromData(bmp.data(), int(bmp.size()), "BMP")
        .convertToFormat(QImage::Format_RGB32);
}

/** A 48 x 48 stamp: a door in its frame. */
QImage doorStamp()
{
    QImage stamp(48, 48, QImage::Format_RGB32);
    stamp.fill(Qt::white);
    QPainter painter(&stamp);
    painter.fillRect(4, 4, 40, 40, QColor(120, 70, 20));
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(4, 4, 40, 40);
    painter.drawLine(24, 4, 24, 44);
    return stamp;
}

/** The first white pixel inside box from its centre on, row by row, where a fill paints. */
QPoint whiteNear(const QImage& image, const QRect& box)
{
    const QRect inside = box.adjusted(1, 1, -1, -1);
    for (int y = inside.center().y(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) == 0xffffffffu)
                return {x, y};
        }
    }
    return box.center();
}

/**
 * The drawn map of side x side pixels with kCommits commits on it, in turn a stamp, a box, a
 * fill of that box and a line, at places a fixed generator picks.
 */
std::unique_ptr<Canvas> editedMap(int side)
{
    auto canvas = std::make_unique<Canvas>(QSize(side, side));
    canvas->loadPicture(drawnMap(side));
    const QImage stamp = doorStamp();
    std::mt19937 random(2016);
    auto at = [&](int margin) {
        std::uniform_int_distribution<int> pick(margin, side - 1 - margin);
        return QPoint(pick(random), pick(random));
    };
    std::uniform_int_distribution<int> length(100, 400);
    QRect box;
    for (int i = 0; i < kCommits; ++i) {
        switch (i % 4) {
        case 0:
            canvas->stampCopy(at(48), stamp, stamp.size());
            break;
        case 1:
            box = QRect(at(420), QSize(length(random), length(random)));
            canvas->box(box.topLeft(), box.bottomRight(), Qt::black);
            break;
        case 2:
            canvas->markChanged(FloodFill(canvas->drawn(), whiteNear(canvas->drawn(), box),
                                          qRgb(200, 200, 160), FillSolid));
            break;
        default:
            canvas->line(at(0), at(0), Qt::black);
            break;
        }
        canvas->commit();
    }
    return canvas;
}

void BM_UndoHistory(benchmark::State& state)
{
    const int side = int(state.range(0));
    int64_t bytes = 0;
    int steps = 0;
    for (auto _ : state) {
        const std::unique_ptr<Canvas> canvas = editedMap(side);
        bytes = canvas->history().bytes();
        steps = canvas->history().undoSteps();
    }
    state.counters["history_bytes"] = double(bytes);
    state.counters["steps"] = steps;
    if (steps < kCommits)
        state.SkipWithError("the history lost commits");
}
BENCHMARK(BM_UndoHistory)->Arg(2016)->Unit(benchmark::kMillisecond);

void BM_UndoStep(benchmark::State& state)
{
    const std::unique_ptr<Canvas> canvas = editedMap(int(state.range(0)));
    canvas->undo(); // the first press after a commit has nothing drawn to throw away
    double slowest = 0;
    for (auto _ : state) {
        if (canvas->history().undoSteps() == 0) {
            state.PauseTiming();
            while (!canvas->redo().area.isEmpty()) {
            }
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        const HistoryMove move = canvas->undo();
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
        if (!move.betweenCommits)
            state.SkipWithError("no step back");
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_UndoStep)->Arg(2016)->Unit(benchmark::kMillisecond);

} // namespace
