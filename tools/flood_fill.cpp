#include "tools/flood_fill.h"

#include "tools/fill_pattern.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
 * The span fill. inside(x, y) tells a pixel still to fill (x and y in range); fillRun(x, y, dy)
 * fills from x rightwards while pixels are inside and returns the end (exclusive), with row
 * y + dy the one likely to be filled next; fillOne(x, y) fills one pixel. Each pixel is tested
 * a few times at most; the stack holds spans, not pixels.
 */
template <typename Inside, typename FillRun, typename FillOne>
QRect spanFill(int height, QPoint seed, Inside inside, FillRun fillRun, FillOne fillOne,
               FloodFillStats* stats)
{
    if (!inside(seed.x(), seed.y()))
        return {};
    int left = seed.x(), right = seed.x(), top = seed.y(), bottom = seed.y();
    const auto filled = [&](int from, int to, int y) {
        left = std::min(left, from);
        right = std::max(right, to);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };

    std::vector<Span> stack;
    stack.push_back({seed.x(), seed.x(), seed.y(), 1});
    stack.push_back({seed.x(), seed.x(), seed.y() - 1, -1});
    while (!stack.empty()) {
        if (stats)
            stats->peakSpans = std::max(stats->peakSpans, stack.size());
        const Span s = stack.back();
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
                fillOne(--start, y);
            if (start < x) {
                filled(start, x - 1, y);
                stack.push_back({start, x - 1, y - s.dy, -s.dy});
            }
            x = start;
        }
        while (x1 <= x2) {
            const int end = fillRun(x1, y, s.dy);
            if (end > x1)
                filled(x1, end - 1, y);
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
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

/**
 * Fills white pixels of row from x on with color, many at a time while all of them are white.
 * ahead: the row likely to be filled next, fetched meanwhile; or nullptr.
 */
int fillWhiteRun(QRgb* row, int x, int width, QRgb color, const QRgb* ahead)
{
#if defined(__SSE2__)
    // Sixteen at a time (a cache line), while the same line of the next row is fetched: a wide
    // canvas is filled about as fast as it can be read and written.
    const __m128i white = _mm_set1_epi32(int(kWhiteRgb));
    const __m128i fill = _mm_set1_epi32(int(color));
    while (x + 16 <= width) {
        if (ahead)
            __builtin_prefetch(ahead + x);
        __m128i* const p = reinterpret_cast<__m128i*>(row + x);
        const __m128i all =
            _mm_and_si128(_mm_and_si128(_mm_loadu_si128(p), _mm_loadu_si128(p + 1)),
                          _mm_and_si128(_mm_loadu_si128(p + 2), _mm_loadu_si128(p + 3)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, white), white)) != 0xFFFF)
            break;
        _mm_storeu_si128(p, fill);
        _mm_storeu_si128(p + 1, fill);
        _mm_storeu_si128(p + 2, fill);
        _mm_storeu_si128(p + 3, fill);
        x += 16;
    }
#endif
    constexpr int kBlock = 8;
    while (x + kBlock <= width) {
        QRgb all = ~0u;
        for (int i = 0; i < kBlock; ++i)
            all &= row[x + i];
        // White is every colour bit set: the block is white when the AND of its pixels is.
        if ((all & kWhiteRgb) != kWhiteRgb)
            break;
        for (int i = 0; i < kBlock; ++i)
            row[x + i] = color;
        x += kBlock;
    }
    while (x < width && isWhite(row[x]))
        row[x++] = color;
    return x;
}

} // namespace

QRect FloodFill(QImage& image, QPoint seed, QRgb color, int style)
{
    return FloodFill(image, seed, color, style, nullptr);
}

QRect FloodFill(QImage& image, QPoint seed, QRgb color, int style, FloodFillStats* stats)
{
    if (image.isNull() || image.depth() != 32 || style == FillTransparent)
        return {};
    if (!image.rect().contains(seed))
        return {};
    const int width = image.width();
    const int height = image.height();
    uchar* const bits = image.bits(); // detaches once, before the fill
    const qsizetype stride = image.bytesPerLine();
    const auto row = [&](int y) {
        return reinterpret_cast<QRgb*>(bits + y * stride);
    };
    color |= 0xff000000u;

    if (style == FillSolid && !isWhite(color)) {
        // The painted pixels stop being white, which is all the bookkeeping needed.
        return spanFill(
            height, seed, [&](int x, int y) { return isWhite(row(y)[x]); },
            [&](int x, int y, int dy) {
                const int next = y + dy;
                return fillWhiteRun(row(y), x, width, color,
                                    next >= 0 && next < height ? row(next) : nullptr);
            },
            [&](int x, int y) { row(y)[x] = color; }, stats);
    }

    // A pattern or a white fill leaves pixels white: mark what is filled, one bit a pixel.
    const qsizetype words = (qsizetype(width) * height + 63) / 64;
    std::vector<quint64> done(static_cast<size_t>(words), 0);
    if (stats)
        stats->markBytes = done.size() * sizeof(quint64);
    const auto index = [width](int x, int y) {
        return qsizetype(y) * width + x;
    };
    const auto inside = [&](int x, int y) {
        const qsizetype i = index(x, y);
        return isWhite(row(y)[x]) && !(done[size_t(i >> 6)] >> (i & 63) & 1u);
    };
    const auto fillOne = [&](int x, int y) {
        const qsizetype i = index(x, y);
        done[size_t(i >> 6)] |= quint64(1) << (i & 63);
        if (FillStyleCovers(style, x, y))
            row(y)[x] = color;
    };
    return spanFill(
        height, seed, inside,
        [&](int x, int y, int) {
            while (x < width && inside(x, y))
                fillOne(x++, y);
            return x;
        },
        fillOne, stats);
}

} // namespace orvane
