#pragma once

#include <QPointF>
#include <QRectF>
#include <QRegion>

namespace orvane {

// The canvas pixels an outline drawn with a pen of penWidth may touch, as a few rectangles that
// follow it: what a rubber band or a frame asks to be repainted when it moves, instead of all
// the pixels within it.

/** The outline of the box between two corners. */
QRegion OutlineArea(const QRectF& box, int penWidth);
/** The line from a to b. */
QRegion LineArea(QPointF a, QPointF b, int penWidth);
/** The circle of radius around centre. */
QRegion CircleArea(QPointF centre, double radius, int penWidth);

} // namespace orvane
