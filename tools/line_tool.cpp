#include "tools/line_tool.h"

#include "common/drawing_state.h"
#include "design/canvas.h"

#include <QPainter>

namespace orvane {

void LineTool::activate()
{
    context().hideToolCursor();
    context().applySelection(true, false, PointerUnchanged, PointerUnchanged);
}

void LineTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    useCanvasPen(painter);
    painter.drawLine(QPointF(from), to);
}

void LineTool::finish(QPoint from, QPointF to)
{
    context().canvas().line(from, to, context().state().DrawColor);
}

} // namespace orvane
