/*
 * Draws one window's tool cursor in an overlay layer, from a rectangle, a picture and a shown
 * flag. Changes to place, size or picture are repainted only while the cursor is shown. The free
 * functions at the end reach the same cursor through ToolCursor::of.
 */
#include "tools/tool_cursor.h"

#include "design/canvas_view.h"
#include "design/design_window.h"

#include <QPainter>
#include <cmath>

namespace orvane {

namespace {
const QString kCursorName = QStringLiteral("shape1");

// The clamp keeps huge values inside the range of int, where the cast is defined.
int nearest(double v)
{
    // Halves to even, as every conversion to an integer.
    return static_cast<int>(std::nearbyint(std::clamp(v, -1e9, 1e9)));
}
} // namespace

ToolCursor& ToolCursor::of(DesignWindow& window)
{
    if (auto* cursor = window.findChild<ToolCursor*>(kCursorName, Qt::FindDirectChildrenOnly))
        return *cursor;
    // The window becomes the parent, so it owns the cursor and the lookup above finds it next
    // time.
    return *new ToolCursor(window);
}

ToolCursor::ToolCursor(DesignWindow& window) : QObject(&window), m_window(window)
{
    setObjectName(kCursorName);
    window.canvasView()->setOverlayLayer(kToolCursorLayer, [this](QPainter& painter) {
        if (!m_shown || m_rect.isEmpty())
            return;
        if (!m_picture.isNull()) {
            // The picture is drawn unscaled and cut to the cursor's size.
            painter.drawImage(m_rect.topLeft(), m_picture, QRect(QPoint(0, 0), m_rect.size()));
        } else {
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel past its rectangle to the right and below;
            // shrinking it keeps the line inside the area that repaint() covers.
            painter.drawRect(m_rect.adjusted(0, 0, -1, -1));
        }
    });
}

void ToolCursor::repaint(const QRect& before)
{
    m_window.canvasView()->showChanged(QRegion(before) | m_rect);
}

void ToolCursor::moveTo(QPoint topLeft)
{
    if (topLeft == m_rect.topLeft())
        return;
    const QRect before = m_rect;
    m_rect.moveTopLeft(topLeft);
    if (m_shown)
        repaint(before);
}

void ToolCursor::resize(QSize size)
{
    const QRect before = m_rect;
    m_rect.setSize(size.expandedTo({0, 0}));
    if (m_shown)
        repaint(before);
}

void ToolCursor::setPicture(const QImage& picture)
{
    m_picture = picture;
    if (m_shown)
        repaint(m_rect);
}

void ToolCursor::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    // The flag is already changed, so after hiding, this repaint clears the cursor's area.
    repaint(m_rect);
}

void ToolCursor::setPointers(Qt::CursorShape shape)
{
    m_window.canvasView()->setCursor(shape);
}

QPoint ToolCursor::Place(QPointF p, bool snap, float spacing)
{
    if (snap && spacing > 0) {
        const double s = spacing;
        // The multiple is rounded again because spacing may be fractional: x = 40 with spacing
        // 12.5 gives 3.2, then 3, then 37.5, then 38.
        return {nearest(nearest(p.x() / s) * s), nearest(nearest(p.y() / s) * s)};
    }
    return {nearest(p.x()), nearest(p.y())};
}

QRect ToolCursorRect(DesignWindow& window)
{
    return ToolCursor::of(window).rect();
}

bool ToolCursorShown(DesignWindow& window)
{
    return ToolCursor::of(window).isShown();
}

QImage ToolCursorPicture(DesignWindow& window)
{
    return ToolCursor::of(window).picture();
}

void ShowToolCursor(DesignWindow& window, QSize size, const QImage& picture,
                    Qt::CursorShape pointer)
{
    ToolCursor& cursor = ToolCursor::of(window);
    cursor.setPicture(picture);
    cursor.resize(size);
    cursor.setShown(true);
    cursor.setPointers(pointer);
}

} // namespace orvane
