// The flood fill of the FILL tool beside QImage::fill of the same canvas, and on a maze.

#include "tools/fill_pattern.h"
#include "tools/flood_fill.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kBlack = 0xff000000u;

// The format stores four bytes a pixel with the alpha byte at 0xff, so the colour constants here
// carry ff on top to match.
QImage whiteCanvas(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The best of a few timed QImage::fill calls of the canvas, in seconds.
double imageFillSeconds(int side)
{
    QImage image = whiteCanvas(side);
    // The shortest of the thirty runs counts, because interruptions by the system can only
    // lengthen a run. Red comes first on the white canvas and the colours then alternate, so each
    // call changes every pixel.
    double best = 1e9;
    for (int i = 0; i < 30; ++i) {
        const auto start = std::chrono::steady_clock::now();
        image.fill(i % 2 ? Qt::white : Qt::red);
        benchmark::DoNotOptimize(image.constBits());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// A perfect maze of one-pixel corridors and walls: every white pixel is reachable, by one
// winding path only.
QImage maze(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(kBlack);
    // Cell (cx, cy) sits at pixel (2cx + 1, 2cy + 1), with walls between cells. A side of 2016
    // gives 1007 cells a row, the last at pixel 2013. The side must be at least 3, or there is no
    // first cell to mark as seen.
    const int cells = (side - 1) / 2;
    std::vector<bool> seen(size_t(cells) * cells, false);
    std::mt19937 random(2016);
    // The walk is depth first with its own stack: the path back can hold up to cells * cells
    // entries, far too deep for recursion.
    std::vector<std::pair<int, int>> stack = {{0, 0}};
    seen[0] = true;
    image.setPixel(1, 1, 0xffffffffu);
    while (!stack.empty()) {
        const auto [cx, cy] = stack.back();
        int options[4];
        int n = 0;
        const int dx[] = {1, -1, 0, 0};
        const int dy[] = {0, 0, 1, -1};
        for (int d = 0; d < 4; ++d) {
            const int nx = cx + dx[d], ny = cy + dy[d];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[size_t(ny) * cells + nx])
                options[n++] = d;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        const int d = options[random() % n];
        const int nx = cx + dx[d], ny = cy + dy[d];
        seen[size_t(ny) * cells + nx] = true;
        // Opens the wall pixel between the two cells, then the new cell: a step right from cell
        // (0, 0) whitens (2, 1) and (3, 1). As a cell is entered once, no loops arise.
        image.setPixel(2 * cx + 1 + dx[d], 2 * cy + 1 + dy[d], 0xffffffffu);
        image.setPixel(2 * nx + 1, 2 * ny + 1, 0xffffffffu);
        stack.push_back({nx, ny});
    }
    return image;
}

void BM_FloodFill(benchmark::State& state)
{
    const int side = int(state.range(0));
    QImage image = whiteCanvas(side);
    double seconds = 0;
    for (auto _ : state) {
        // The canvas must be white again before each pass, or the next fill would start on red.
        // The separate clock below leaves this reset out of the ratio too.
        state.PauseTiming();
        image.fill(Qt::white);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            orvane::FloodFill(image, {side / 2, side / 2}, kRed, orvane::FillSolid));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The goal: at most three times QImage::fill of the same canvas.
    state.counters["x_image_fill"] = seconds / double(state.iterations()) / imageFillSeconds(side);
}

void BM_ImageFill(benchmark::State& state)
{
    const int side = int(state.range(0));
    QImage image = whiteCanvas(side);
    int i = 0;
    for (auto _ : state) {
        image.fill(++i % 2 ? Qt::red : Qt::white);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_FloodFillMaze(benchmark::State& state)
{
    const int side = int(state.range(0));
    const QImage start = maze(side);
    QImage image;
    orvane::FloodFillStats stats;
    for (auto _ : state) {
        state.PauseTiming();
        // A deep copy, made off the clock. Plain assignment would share the pixels, and the first
        // write of the fill would then pay for copying them.
        image = start.copy();
        state.ResumeTiming();
        benchmark::DoNotOptimize(orvane::FloodFill(image, {1, 1}, kRed, orvane::FillSolid, &stats));
    }
    // Bounded memory: the span stack stays a small share of the image.
    state.counters["peak_spans"] = double(stats.peakSpans);
    state.counters["stack_bytes"] = double(stats.peakSpans * 16);
    state.counters["image_bytes"] = double(image.sizeInBytes());
}

} // namespace

BENCHMARK(BM_FloodFill)->Arg(2016)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageFill)->Arg(2016)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFillMaze)->Arg(2016)->Unit(benchmark::kMillisecond);
