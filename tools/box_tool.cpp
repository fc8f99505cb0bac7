#include "tools/box_tool.h"

#include "common/drawing_state.h"
#include "design/canvas.h"

#include <QPainter>

namespace orvane {

void BoxTool::activate()
{
    context().hideToolCursor();
    context().applySelection(true, false, PointerCross, PointerCross);
}

void BoxTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    useCanvasPen(painter);
    painter.drawRect(QRectF(QPointF(from), to).normalized());
}

void BoxTool::finish(QPoint from, QPointF to)
{
    context().canvas().box(from, to, context().state().DrawColor);
}

} // namespace orvane
