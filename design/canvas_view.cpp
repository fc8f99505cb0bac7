#include "design/canvas_view.h"

#include "design/canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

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

void CanvasView::setOverlayLayer(const OverlayLayer& layer, OverlayPainter painter)
{
    const QString name = QLatin1String(layer.name);
    m_layers.removeIf([&](const Layer& l) { return l.name == name; });
    const auto at = std::find_if(m_layers.begin(), m_layers.end(),
                                 [&](const Layer& l) { return l.depth > layer.depth; });
    m_layers.insert(at, {name, layer.depth, std::move(painter)});
    update();
}

void CanvasView::removeOverlayLayer(const OverlayLayer& layer)
{
    const QString name = QLatin1String(layer.name);
    if (m_layers.removeIf([&](const Layer& l) { return l.name == name; }) > 0)
        update();
}

bool CanvasView::hasOverlayLayer(const OverlayLayer& layer) const
{
    const QString name = QLatin1String(layer.name);
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [&](const Layer& l) { return l.name == name; });
}

void CanvasView::refresh()
{
    repaint();
}

void CanvasView::refresh(const QRect& area)
{
    repaint(area);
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
    for (const Layer& layer : std::as_const(m_layers)) {
        painter.save();
        layer.paint(painter);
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
