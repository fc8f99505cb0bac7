/*
 * Runs a drag from press to release: press() fixes the start and installs the preview overlay,
 * move() updates the end point, and release() removes the overlay before finish() gets both
 * points. m_dragging guards the sequence, so moves and releases without an accepted press do
 * nothing.
 */
#include "tools/rubber_band_tool.h"

#include <QPainter>

namespace orvane {

void RubberBandTool::press(const ToolEvent& event)
{
    if (!takes(event.button))
        return;
    const QPoint at = event.rounded();
    if (!begin(at))
        return;
    m_dragging = true;
    m_press = at;
    m_current = event.pos;
    OverlayLayer layer = kRubberBandLayer;
    layer.inverts = previewInverts();
    context().setOverlay(layer, [this](QPainter& painter) {
        if (m_dragging)
            paintPreview(painter, m_press, m_current);
    });
    context().repaint(shownArea());
}

void RubberBandTool::move(const ToolEvent& event)
{
    if (!m_dragging || !dragsWith(event.buttons))
        return;
    if (marksModified())
        context().setModified();
    // Taken before m_current changes; otherwise the old preview would stay on screen.
    const QRegion before = shownArea();
    m_current = event.pos;
    context().repaint(before | shownArea());
}

void RubberBandTool::release(const ToolEvent& event)
{
    if (!m_dragging || !takes(event.button))
        return;
    m_dragging = false;
    context().removeOverlay(kRubberBandLayer);
    // m_current is still the last move's point, so this covers the preview as last shown, while
    // finish() gets the release point.
    context().repaint(shownArea());
    finish(m_press, event.pos);
}

void RubberBandTool::deactivate()
{
    if (m_dragging)
        context().repaint(shownArea());
    // The drag is dropped without calling finish().
    m_dragging = false;
    context().removeOverlay(kRubberBandLayer);
}

void RubberBandTool::useInvertingPen(QPainter& painter, int width, Qt::PenStyle style)
{
    painter.setPen(QPen(Qt::white, std::max(1, width), style));
    painter.setBrush(Qt::NoBrush);
}

} // namespace orvane
