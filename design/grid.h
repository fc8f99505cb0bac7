#pragma once

#include <QImage>

namespace orvane {

/**
 * The square grid: for x from off to the image width step ste and y from off to the height
 * step ste (single precision, ends included), a black dot at (x, y) and at (x + k, y) and
 * (x, y + k) for k from 0 to ste step grids. Each dot is the nearest pixel (halves to even);
 * dots off the image are dropped.
 *
 * Neither grid ever loops for ever: with ste or grids of 0 or less (or not a number) it draws
 * nothing, and a loop whose single-precision counter stops advancing ends there. Returns
 * whether anything was drawn.
 */
bool PaintSquareGrid(QImage& image, float off, float ste, float grids);

/**
 * The octagonal grid over the same lattice: with d = grids / 2, dots at (x ± d, y ± d), and at
 * (x + k, y) and (x, y + k) for k from grids to ste - grids step grids.
 */
bool PaintOctGrid(QImage& image, float off, float ste, float grids);

} // namespace orvane
