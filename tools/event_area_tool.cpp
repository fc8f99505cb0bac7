/*
 * Draws a rubber band and passes its start and end to one hook table shared by all event-area
 * tools.
 */
#include "tools/event_area_tool.h"

#include "design/canvas.h"

#include <QPainter>

namespace orvane {

namespace {

EventAreaHooks& hooks()
{
    // Built at the first call, with both hooks empty until SetEventAreaHooks() replaces them.
    static EventAreaHooks table;
    return table;
}

QPoint roundedPoint(QPointF p)
{
    return QPoint(static_cast<int>(std::nearbyint(p.x())), static_cast<int>(std::nearbyint(p.y())));
}

} // namespace

void SetEventAreaHooks(EventAreaHooks h)
{
    hooks() = std::move(h);
}

void EventAreaTool::activate()
{
    context().hideToolCursor();
    context().applySelection(false, false, PointerUnchanged, PointerCross);
}

bool EventAreaTool::begin(QPoint at)
{
    // Without a begin hook each rectangle is accepted.
    return !hooks().begin || hooks().begin(context().window(), at);
}

void EventAreaTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // normalized() lets the drag run up or left of the press point.
    painter.drawRect(QRectF(QPointF(from), to).normalized());
}

void EventAreaTool::finish(QPoint from, QPointF to)
{
    context().refresh();
    // The corners arrive in drag order, not sorted into top left and bottom right.
    if (hooks().finish)
        hooks().finish(context().window(), from, roundedPoint(to));
}

} // namespace orvane
