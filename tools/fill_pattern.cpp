#include "tools/fill_pattern.h"

namespace orvane {

namespace {

int mod(int value)
{
    const int m = value % kHatchSpacing;
    return m < 0 ? m + kHatchSpacing : m;
}

} // namespace

bool FillStyleCovers(int style, int x, int y)
{
    switch (style) {
    case FillSolid:
        return true;
    case FillHorizontal:
        return mod(y) == 0;
    case FillVertical:
        return mod(x) == 0;
    case FillUpwardDiagonal: // "\": down the screen as x grows
        return mod(x - y) == 0;
    case FillDownwardDiagonal: // "/": up the screen as x grows
        return mod(x + y) == 0;
    case FillCross:
        return mod(x) == 0 || mod(y) == 0;
    case FillDiagonalCross:
        return mod(x - y) == 0 || mod(x + y) == 0;
    default: // transparent, and values without a pattern
        return false;
    }
}

QImage FillStylePicture(int style, QSize size)
{
    // Transparent between the lines, so that a button's pressed look shows through.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Finer than on the canvas, so that a small button shows several lines.
            if (style == FillSolid ? true : FillStyleCovers(style, x * 2, y * 2))
                row[x] = 0xff000000u;
        }
    }
    return image;
}

} // namespace orvane
