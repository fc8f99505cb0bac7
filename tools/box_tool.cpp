/*
 * Previews a rectangle outline with the painter and, on finish, draws it on the canvas in the
 * current DrawColor.
 */
#include "tools/box_tool.h"

#include "common/drawing_state.h"
#include "design/canvas.h"
#include "tools/overlay_area.h"

#include <QPainter>

namespace orvane {

ToolType BoxTool::type()
{
    return {QStringLiteral("BOX"), QStringLiteral("GroupPush3D8"), 2, 0, QStringLiteral("Box"),
            MakeTool<BoxTool>};
}

void BoxTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    useCanvasPen(painter);
    // A drag up and left gives negative sizes: (50, 50) to (20, 30) becomes a 30 by 20 box at (20,
    // 30).
    painter.drawRect(QRectF(QPointF(from), to).normalized());
}

QRegion BoxTool::previewArea(QPoint from, QPointF to) const
{
    return OutlineArea(QRectF(QPointF(from), to), penWidth());
}

void BoxTool::finish(QPoint from, QPointF to)
{
    context().canvas().box(from, to, context().state().DrawColor);
}

} // namespace orvane
