#include "tools/flood_fill.h"

#include "tools/fill_pattern.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define ORVANE_FILL_AVX2 1
#else
#define ORVANE_FILL_AVX2 0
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
 * The span fill. inside(x, y) tells a pixel still to fill (x and y in range); fillRight(x, y,
 * dy) fills from x rightwards while pixels are inside and returns the end (exclusive), with row
 * y + dy the one likely to be filled next; fillLeft(x, y) fills the inside pixels left of x,
 * up to the first that is not, and returns the leftmost it filled (x when none). Each pixel is
 * tested a few times at most; the stack holds spans, not pixels.
 */
template <typename Inside, typename FillRight, typename FillLeft>
QRect spanFill(int height, QPoint seed, Inside inside, FillRight fillRight, FillLeft fillLeft,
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
            const int start = fillLeft(x, y);
            if (start < x) {
                filled(start, x - 1, y);
                stack.push_back({start, x - 1, y - s.dy, -s.dy});
            }
            x = start;
        }
        while (x1 <= x2) {
            const int end = fillRight(x1, y, s.dy);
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
 * How a solid fill paints a row: fills the white pixels from x rightwards with color, up to
 * the first that is not white or the row's end, and returns where it stopped; ahead is the row
 * likely to be filled next, fetched meanwhile, or nullptr.
 */
using FillRightFn = int (*)(QRgb* row, int x, int width, QRgb color, const QRgb* ahead);
/** Fills the white pixels left of x with color, up to the first that is not white or the row's
 * start, and returns the leftmost filled (x when none). */
using FillLeftFn = int (*)(QRgb* row, int x, QRgb color);

#if defined(__SSE2__)
/** Whether the 16 pixels from p are all white. */
inline bool allWhite16(const QRgb* p)
{
    const auto* v = reinterpret_cast<const __m128i*>(p);
    const __m128i white = _mm_set1_epi32(int(kWhiteRgb));
    const __m128i all = _mm_and_si128(_mm_and_si128(_mm_loadu_si128(v), _mm_loadu_si128(v + 1)),
                                      _mm_and_si128(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3)));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, white), white)) == 0xFFFF;
}

/** Paints the 16 pixels from p with color. */
inline void fill16(QRgb* p, QRgb color)
{
    auto* v = reinterpret_cast<__m128i*>(p);
    const __m128i fill = _mm_set1_epi32(int(color));
    for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(v + k, fill);
}
#endif

int fillRightPlain(QRgb* row, int x, int width, QRgb color, const QRgb* ahead)
{
#if defined(__SSE2__)
    // Sixteen at a time (a cache line), while the same line of the next row is fetched.
    for (; x + 16 <= width && allWhite16(row + x); x += 16) {
        if (ahead)
            __builtin_prefetch(ahead + x);
        fill16(row + x, color);
    }
#else
    (void)ahead;
#endif
    while (x < width && isWhite(row[x]))
        row[x++] = color;
    return x;
}

int fillLeftPlain(QRgb* row, int x, QRgb color)
{
#if defined(__SSE2__)
    for (; x >= 16 && allWhite16(row + x - 16); x -= 16)
        fill16(row + x - 16, color);
#endif
    while (x > 0 && isWhite(row[x - 1]))
        row[--x] = color;
    return x;
}

#if ORVANE_FILL_AVX2
// The same with 32-byte vectors, and exact at the end of a run. Encoded with VEX like all AVX
// code, so it also keeps the speed that SSE code loses on some processors when earlier code (a
// QImage::fill, say) left the upper halves of the vector registers in use.

// 8 pixels from p: bit k set when pixel k is white.
[[gnu::target("avx2")]] inline unsigned whiteMask8(const QRgb* p)
{
    const __m256i white = _mm256_set1_epi32(int(kWhiteRgb));
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i is = _mm256_cmpeq_epi32(_mm256_and_si256(v, white), white);
    return unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(is)));
}

// 16 pixels from p: bit k set when pixel k is white.
[[gnu::target("avx2")]] inline unsigned whiteMask16(const QRgb* p)
{
    return whiteMask8(p) | whiteMask8(p + 8) << 8;
}

// Lanes first .. first + 7 that lie in [from, to).
[[gnu::target("avx2")]] inline __m256i lanesWithin(int first, int from, int to)
{
    const __m256i k = _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                                       _mm256_set1_epi32(first));
    return _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(from), k),
                               _mm256_cmpgt_epi32(_mm256_set1_epi32(to), k));
}

// Stores color into the pixels p[k] for k in [from, to), 0 <= from <= to <= 16.
[[gnu::target("avx2")]] inline void fillLanes16(QRgb* p, int from, int to, QRgb color)
{
    const __m256i fill = _mm256_set1_epi32(int(color));
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p), lanesWithin(0, from, to), fill);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(p + 8), lanesWithin(8, from, to), fill);
}

[[gnu::target("avx2")]] int fillRightAvx2(QRgb* row, int x, int width, QRgb color,
                                          const QRgb* ahead)
{
    const __m256i fill = _mm256_set1_epi32(int(color));
    for (; x + 16 <= width; x += 16) {
        if (ahead)
            __builtin_prefetch(ahead + x);
        const unsigned white = whiteMask16(row + x);
        if (white != 0xFFFF) {
            const int run = __builtin_ctz(~white); // white pixels before the first that is not
            fillLanes16(row + x, 0, run, color);
            return x + run;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), fill);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x + 8), fill);
    }
    while (x < width && isWhite(row[x]))
        row[x++] = color;
    return x;
}

[[gnu::target("avx2")]] int fillLeftAvx2(QRgb* row, int x, QRgb color)
{
    const __m256i fill = _mm256_set1_epi32(int(color));
    for (; x >= 16; x -= 16) {
        QRgb* const p = row + x - 16;
        const unsigned white = whiteMask16(p);
        if (white != 0xFFFF) {
            const int run = __builtin_clz(~white << 16); // white pixels after the last that is not
            fillLanes16(p, 16 - run, 16, color);
            return x - run;
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), fill);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 8), fill);
    }
    while (x > 0 && isWhite(row[x - 1]))
        row[--x] = color;
    return x;
}
#endif

} // namespace

QRect FloodFill(QImage& image, QPoint seed, QRgb color, int style)
{
    return FloodFill(image, seed, color, style, nullptr);
}

QRect FloodFill(QImage& image, QPoint seed, QRgb color, int style, FloodFillStats* stats,
                FillRowCode rowCode)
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
        FillRightFn fillRight = fillRightPlain;
        FillLeftFn fillLeft = fillLeftPlain;
#if ORVANE_FILL_AVX2
        if (rowCode == FillRowCode::Best && __builtin_cpu_supports("avx2")) {
            fillRight = fillRightAvx2;
            fillLeft = fillLeftAvx2;
        }
#else
        (void)rowCode;
#endif
        return spanFill(
            height, seed, [&](int x, int y) { return isWhite(row(y)[x]); },
            [&](int x, int y, int dy) {
                const int next = y + dy;
                return fillRight(row(y), x, width, color,
                                 next >= 0 && next < height ? row(next) : nullptr);
            },
            [&](int x, int y) { return fillLeft(row(y), x, color); }, stats);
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
        [&](int x, int y) {
            while (x > 0 && inside(x - 1, y))
                fillOne(--x, y);
            return x;
        },
        stats);
}

} // namespace orvane
