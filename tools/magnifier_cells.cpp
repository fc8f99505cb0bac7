/*
 * Makes an enlarged view of part of a canvas, each pixel becoming a square of kMagnifierScale view
 * pixels under a grey grid. MagnifiedView builds the whole view, while PaintCell and
 * RedrawGridAround change it in place around one cell, given by its top-left corner in view
 * pixels.
 */
#include "tools/magnifier_cells.h"

#include "common/std_color.h"

#include <QPainter>

namespace orvane {

namespace {

constexpr QRgb kGridGrey = StdColor[8];

void setPixel(QImage& view, int x, int y, QRgb color)
{
    // Drops points outside the view, so callers may run past its edges, as the grid line at x ==
    // width does. The cast needs a 32-bit image.
    if (x >= 0 && y >= 0 && x < view.width() && y < view.height())
        reinterpret_cast<QRgb*>(view.scanLine(y))[x] = color;
}

void horizontal(QImage& view, int y, int x1, int x2)
{
    for (int x = x1; x <= x2; ++x)
        setPixel(view, x, y, kGridGrey);
}

void vertical(QImage& view, int x, int y1, int y2)
{
    for (int y = y1; y <= y2; ++y)
        setPixel(view, x, y, kGridGrey);
}

} // namespace

QImage MagnifiedView(const QImage& canvas, QPoint source, QSize frame)
{
    QImage area(frame, QImage::Format_RGB32);
    // Whatever part of the frame lies beyond the canvas stays white.
    area.fill(Qt::white);
    {
        QPainter painter(&area);
        painter.drawImage(QPoint(0, 0), canvas, QRect(source, frame));
    }
    QImage view =
        area.scaled(frame * kMagnifierScale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    DrawCellGrid(view);
    return view;
}

void DrawCellGrid(QImage& view)
{
    for (int y = 0; y <= view.height(); y += kMagnifierScale)
        horizontal(view, y, 0, view.width() - 1);
    for (int x = 0; x <= view.width(); x += kMagnifierScale)
        vertical(view, x, 0, view.height() - 1);
}

void PaintCell(QImage& view, QPoint cell, QRgb color)
{
    color |= 0xff000000u;
    for (int y = 0; y < kMagnifierScale; ++y) {
        for (int x = 0; x < kMagnifierScale; ++x)
            setPixel(view, cell.x() + x, cell.y() + y, color);
    }
    // The grid lines go on after the fill, which has covered the cell's top and left ones.
    const int s = kMagnifierScale;
    horizontal(view, cell.y(), cell.x(), cell.x() + s);
    horizontal(view, cell.y() + s, cell.x(), cell.x() + s);
    vertical(view, cell.x(), cell.y(), cell.y() + s);
    vertical(view, cell.x() + s, cell.y(), cell.y() + s);
}

void RedrawGridAround(QImage& view, QPoint cell)
{
    const int s = kMagnifierScale;
    const int x1 = cell.x() - s;
    const int y1 = cell.y() - s;
    const int x2 = cell.x() + 2 * s;
    const int y2 = cell.y() + 2 * s;
    // Four lines each way, from -s to 2 * s, enclose the cell and its eight neighbours.
    for (int y = y1; y <= y2; y += s)
        horizontal(view, y, x1, x2);
    for (int x = x1; x <= x2; x += s)
        vertical(view, x, y1, y2);
}

QPointF CanvasPixelOfCell(QPoint cell, QPoint source)
{
    // With source.x() 10, a cell at 2 * kMagnifierScale gives 12.
    return QPointF(cell.x() / double(kMagnifierScale) + source.x(),
                   cell.y() / double(kMagnifierScale) + source.y());
}

} // namespace orvane
