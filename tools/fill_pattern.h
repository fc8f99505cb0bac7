#pragma once

#include <QImage>
#include <QRgb>

namespace orvane {

/** The fill styles of a canvas, by their standard numbers. */
enum FillStyleKind : int
{
    FillSolid = 0,
    FillTransparent = 1,
    FillHorizontal = 2,
    FillVertical = 3,
    FillUpwardDiagonal = 4,   ///< lines falling to the right, as its button shows
    FillDownwardDiagonal = 5, ///< lines rising to the right, as its button shows
    FillCross = 6,
    FillDiagonalCross = 7,
};

/** Hatch lines repeat every this many pixels, aligned to the canvas origin. */
inline constexpr int kHatchSpacing = 8;

/** True where fill style `style` paints the fill colour at canvas pixel (x, y). */
bool FillStyleCovers(int style, int x, int y);

/** A picture of the pattern of `style` in black on transparent, for the fill-style buttons. */
QImage FillStylePicture(int style, QSize size);

} // namespace orvane
