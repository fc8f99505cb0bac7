#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

namespace orvane {

/**
 * Flood fill in surface mode: paints the 4-connected area of pure white pixels that holds seed
 * with color in fill style `style` (fill_pattern.h; pixels the pattern leaves out stay white).
 * Paints nothing when seed is outside the image or its pixel is not pure white. Works by spans
 * with a heap stack, never by recursion, so any canvas size is safe. Returns the area's
 * bounding box (empty when nothing was filled). image must be a 32-bit format.
 */
QRect FloodFill(QImage& image, QPoint seed, QRgb color, int style);

/** What one fill needed besides the image. */
struct FloodFillStats
{
    size_t peakSpans = 0; ///< the most spans waiting on the stack at one time
    size_t markBytes = 0; ///< the bitmap of filled pixels (patterns and white fills only)
};

/** Which code paints the rows of a solid fill. */
enum class FillRowCode
{
    Best,  ///< the widest vectors the processor offers
    Plain, ///< what every processor runs (SSE2 on x86-64)
};

/** FloodFill, telling what it needed in stats (may be nullptr), with rows painted by rowCode:
 * both paint the same pixels. */
QRect FloodFill(QImage& image, QPoint seed, QRgb color, int style, FloodFillStats* stats,
                FillRowCode rowCode = FillRowCode::Best);

} // namespace orvane
