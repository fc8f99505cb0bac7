/*
 * Lets the user drag out the area of a new event and hands its two corners to the canvas's
 * LinkEvents. begin() reports the start of the drag, paintPreview() and previewArea() serve the
 * band, and finish() reports the end. No event is kept here: LinkEvents is looked up anew at both
 * ends.
 */
#include "links/event_area_tool.h"

#include "design/canvas.h"
#include "links/link_events.h"
#include "tools/overlay_area.h"
#include "tools/palette_pictures.h"

#include <QPainter>

namespace orvane {

namespace {

/** A dotted frame with a cross-hair. */
QImage eventFramePicture(QSize size)
{
    QImage image = BlankPicture(size);
    QPainter p(&image);
    const int w = size.width();
    const int h = size.height();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // A one-pixel outline reaches one pixel beyond the given size: at width 32 it runs from 3 to
    // 28, which leaves three pixels free on either side.
    p.drawRect(QRect(3, 3, w - 7, h - 7));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(w / 2, h / 4, w / 2, h * 3 / 4);
    p.drawLine(w / 4, h / 2, w * 3 / 4, h / 2);
    return image;
}

} // namespace

ToolType EventAreaTool::type()
{
    ToolType type{QStringLiteral("EVENT AREA"), QStringLiteral("GroupPush3D12"), 4, 0,
                  QStringLiteral("Event area"), MakeTool<EventAreaTool>};
    type.picture = eventFramePicture;
    return type;
}

bool EventAreaTool::pressFirst(const ToolEvent& event)
{
    if (event.right())
        return true;
    press(event);
    return false;
}

bool EventAreaTool::begin(QPoint at)
{
    // Without LinkEvents the drag still goes on, and finish() then hands nothing over.
    LinkEvents* events = LinkEvents::onCanvas(context().canvasWidget());
    return !events || events->beginArea(at);
}

void EventAreaTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // Dragging up or left gives negative sizes: from (50, 40) to (10, 20) becomes a 40 by 20
    // rectangle at (10, 20).
    painter.drawRect(QRectF(QPointF(from), to).normalized());
}

QRegion EventAreaTool::previewArea(QPoint from, QPointF to) const
{
    return OutlineArea(QRectF(QPointF(from), to), 1);
}

void EventAreaTool::finish(QPoint from, QPointF to)
{
    const QPoint end = NearestPixel(to);
    if (LinkEvents* events = LinkEvents::onCanvas(context().canvasWidget()))
        events->finishArea(from, end);
}

} // namespace orvane
