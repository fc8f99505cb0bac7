#include "design/canvas_view.h"

#include "design/canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace orvane {

CanvasView::CanvasView(Canvas& canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas)
{
    setObjectName(QStringLiteral("Picture1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tools follow the pointer without a button down (tool cursor, magnifier frame).
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(canvas.size());
    connect(&canvas, &Canvas::resized, this, [this](const QSize& size) { resize(size); });
    connect(&canvas, &Canvas::changed, this, [this](const QRect& area) { update(area); });
}

void CanvasView::setOverlayLayer(OverlayLayer layer, OverlayPainter painter)
{
    m_layers.insert(layer, std::move(painter));
    update();
}

void CanvasView::removeOverlayLayer(OverlayLayer layer)
{
    if (m_layers.remove(layer))
        update();
}

void CanvasView::refresh()
{
    repaint();
}

QSize CanvasView::sizeHint() const
{
    return m_canvas.size();
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, Qt::white);
    painter.drawImage(area.topLeft(), m_canvas.drawn(), area);
    for (const OverlayPainter& layer : std::as_const(m_layers)) {
        painter.save();
        layer(painter);
        painter.restore();
    }
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event);
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    emit mouseMoved(event);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    emit mouseReleased(event);
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event);
}

} // namespace orvane
