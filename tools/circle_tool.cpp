/*
 * Previews and draws a circle centred on the press point; the preview, its repaint area and the
 * final drawing share one radius function, so they agree on the size.
 */
#include "tools/circle_tool.h"

#include "common/drawing_state.h"
#include "design/canvas.h"
#include "tools/overlay_area.h"

#include <QPainter>
#include <cmath>

namespace orvane {

ToolType CircleTool::type()
{
    return {
        QStringLiteral("CIRCLE"), QStringLiteral("GroupPush3D9"), 2, 3, QStringLiteral("Circle"),
        MakeTool<CircleTool>};
}

double CircleTool::radius(QPoint centre, QPointF p)
{
    // From (10, 10) to (13, 14) the offsets are 3 and 4, so the radius is 5.
    return std::hypot(centre.x() - p.x(), centre.y() - p.y());
}

void CircleTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    useCanvasPen(painter);
    const double r = radius(from, to);
    painter.drawEllipse(QPointF(from), r, r);
}

QRegion CircleTool::previewArea(QPoint from, QPointF to) const
{
    return CircleArea(from, radius(from, to), penWidth());
}

void CircleTool::finish(QPoint from, QPointF to)
{
    Canvas& canvas = context().canvas();
    canvas.circle(from, radius(from, to), context().state().DrawColor);
    // Set after the circle is drawn, so the current point ends at the release point, not the
    // centre.
    canvas.setCurrentPoint(to);
}

} // namespace orvane
