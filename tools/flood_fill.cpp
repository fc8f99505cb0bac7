#include "tools/flood_fill.h"

#include "tools/fill_pattern.h"

#include <algorithm>
#include <vector>

namespace orvane {

namespace {

constexpr QRgb kWhiteRgb = 0x00ffffffu;

inline bool isWhite(QRgb p)
{
    return (p & kWhiteRgb) == kWhiteRgb;
}

struct Span
{
    int x1;
    int x2;
    int y;
    int dy;
};

/**
 * The span fill: inside(x, y) tells a pixel still to fill (x and y in range), paint(row, x1, x2,
 * y) fills a run. Each pixel is tested a few times at most; the stack holds spans, not pixels.
 */
template <typename Inside, typename Paint>
QRect spanFill(int width, int height, QPoint seed, Inside inside, Paint paint)
{
    QRect bounds;
    const auto in = [&](int x, int y) {
        return x >= 0 && x < width && y >= 0 && y < height && inside(x, y);
    };
    if (!in(seed.x(), seed.y()))
        return bounds;
    int left = seed.x(), right = seed.x(), top = seed.y(), bottom = seed.y();
    const auto fillRun = [&](int from, int to, int y) {
        paint(from, to, y);
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };

    std::vector<Span> stack;
    stack.push_back({seed.x(), seed.x(), seed.y(), 1});
    stack.push_back({seed.x(), seed.x(), seed.y() - 1, -1});
    while (!stack.empty()) {
        Span s = stack.back();
        stack.pop_back();
        if (s.y < 0 || s.y >= height)
            continue;
        int x1 = s.x1;
        const int x2 = s.x2;
        const int y = s.y;
        int x = x1;
        if (inside(x, y)) {
            int start = x;
            while (start > 0 && inside(start - 1, y))
                --start;
            if (start < x) {
                fillRun(start, x - 1, y);
                stack.push_back({start, x - 1, y - s.dy, -s.dy});
            }
            x = start;
        }
        while (x1 <= x2) {
            int end = x1;
            while (end < width && inside(end, y))
                ++end;
            if (end > x1)
                fillRun(x1, end - 1, y);
            x1 = end;
            if (x1 > x)
                stack.push_back({x, x1 - 1, y + s.dy, s.dy});
            if (x1 - 1 > x2)
                stack.push_back({x2 + 1, x1 - 1, y - s.dy, -s.dy});
            ++x1;
            while (x1 < x2 && !inside(x1, y))
                ++x1;
            x = x1;
        }
    }
    bounds = QRect(QPoint(left, top), QPoint(right, bottom));
    return bounds;
}

} // namespace

QRect FloodFill(QImage& image, QPoint seed, QRgb color, int style)
{
    if (image.isNull() || image.depth() != 32 || style == FillTransparent)
        return {};
    if (!image.rect().contains(seed))
        return {};
    const int width = image.width();
    const int height = image.height();
    uchar* const bits = image.bits(); // detaches once, before the fill
    const qsizetype stride = image.bytesPerLine();
    const auto row = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };
    color |= 0xff000000u;

    if (style == FillSolid && !isWhite(color)) {
        // The painted pixels stop being white, which is all the bookkeeping needed.
        return spanFill(
            width, height, seed, [&](int x, int y) { return isWhite(row(y)[x]); },
            [&](int x1, int x2, int y) { std::fill(row(y) + x1, row(y) + x2 + 1, color); });
    }

    // A pattern or a white fill leaves pixels white: mark what is filled, one bit a pixel.
    const qsizetype words = (qsizetype(width) * height + 63) / 64;
    std::vector<quint64> done(static_cast<size_t>(words), 0);
    const auto index = [width](int x, int y) { return qsizetype(y) * width + x; };
    return spanFill(
        width, height, seed,
        [&](int x, int y) {
            const qsizetype i = index(x, y);
            return isWhite(row(y)[x]) && !(done[size_t(i >> 6)] >> (i & 63) & 1u);
        },
        [&](int x1, int x2, int y) {
            QRgb* line = row(y);
            for (int x = x1; x <= x2; ++x) {
                const qsizetype i = index(x, y);
                done[size_t(i >> 6)] |= quint64(1) << (i & 63);
                if (FillStyleCovers(style, x, y))
                    line[x] = color;
            }
        });
}

} // namespace orvane
