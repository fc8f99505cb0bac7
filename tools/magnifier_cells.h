#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace orvane {

/** The magnifier shows each canvas pixel as a cell of this many view pixels a side. */
inline constexpr int kMagnifierScale = 5;
/** The magnifier frame on the canvas, in canvas pixels (750 twips). */
inline constexpr int kMagnifierFrame = 50;

/**
 * The magnified view of the frame-sized area of canvas at source: each pixel five times as
 * large (white where the area lies outside the canvas), with the grey cell grid over it.
 */
QImage MagnifiedView(const QImage& canvas, QPoint source,
                     QSize frame = {kMagnifierFrame, kMagnifierFrame});

/** Grey lines at every multiple of 5 across the whole view, both ways. */
void DrawCellGrid(QImage& view);

/** Paints the 5 x 5 cell whose top left is cell, then redraws its four edges in grey. */
void PaintCell(QImage& view, QPoint cell, QRgb color);

/** Redraws the grid lines of the 15 x 15 square from 5 before cell to 10 after it. */
void RedrawGridAround(QImage& view, QPoint cell);

/** The canvas pixel that the cell at cell of the view stands for. */
QPointF CanvasPixelOfCell(QPoint cell, QPoint source);

} // namespace orvane
