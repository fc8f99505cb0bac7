/*
 * Shows a ruler as a child widget that repaints only the exposed part and hands the graduation to
 * PaintRuler. A zoom label is laid over a horizontal strip at the right end of its visible part,
 * which is worked out from the parent's size and the siblings stacked above. Since that end shifts
 * when the strip moves or the parent is resized, both events trigger a repaint while a label is
 * shown.
 */
#include "design/ruler_strip.h"

#include "design/canvas.h"
#include "design/ruler.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace orvane {

namespace {
constexpr int kTextMargin = 3;
// The window cuts off this much of the strip's outer edge.
constexpr int kOuterCut = 2;
} // namespace

RulerStrip::RulerStrip(Qt::Orientation orientation, QSize size, int origin, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_origin(origin),
      m_leastLength(orientation == Qt::Horizontal ? size.width() : size.height())
{
    // Qt skips erasing the background, so paintEvent must fill the whole exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(size);
    // The zoom stays at the right end of what is seen, which a resized window moves.
    if (parent)
        parent->installEventFilter(this);
}

void RulerStrip::setZoom(int percent)
{
    if (percent == m_zoom)
        return;
    m_zoom = percent;
    update();
}

void RulerStrip::reach(int canvasPixels)
{
    // The extra inch is scaled by the current zoom, so setZoom has to run before this. At 200 %,
    // 96 pixels per inch give 192; with origin 20 and 1920 canvas pixels the strip needs 2132.
    const int inch = Canvas::kPixelsPerInch * m_zoom / 100;
    const int along = std::max(m_leastLength, m_origin + canvasPixels + inch);
    if (m_orientation == Qt::Horizontal)
        resize(along, height());
    else
        resize(width(), along);
}

QString RulerStrip::zoomText() const
{
    if (m_zoom == 100 || m_orientation != Qt::Horizontal)
        return {};
    return QString::number(m_zoom) + QStringLiteral(" %");
}

int RulerStrip::thickness() const
{
    return m_orientation == Qt::Horizontal ? height() : width();
}

int RulerStrip::length() const
{
    return m_orientation == Qt::Horizontal ? width() : height();
}

QFont RulerStrip::zoomFont() const
{
    QFont f = font();
    // A pixel size must be above zero, so a very thin strip still gets 1.
    f.setPixelSize(std::max(1, thickness() - kOuterCut - 1));
    return f;
}

QRect RulerStrip::seenPart() const
{
    const QWidget* window = parentWidget();
    if (!window)
        return rect();
    // The parent's area in strip coordinates: a strip moved to x = -300 is seen from its own pixel
    // 300 on.
    QRect seen = rect() & QRect(mapFromParent(QPoint(0, 0)), window->size());
    // The controls stacked above the strip (the scroll bar, the other ruler) cut its ends off.
    const QObjectList& siblings = window->children();
    // Children are listed in stacking order, so those after this one lie on top of it.
    for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const QWidget*>(siblings[i]);
        if (!above || above->isHidden())
            continue;
        const QRect over(mapFromParent(above->pos()), above->size());
        // Only a control covering the full height of the seen part shortens it; one that overlaps
        // partly leaves some of the strip visible there.
        if (!over.intersects(seen) || over.top() > seen.top() || over.bottom() < seen.bottom())
            continue;
        // A control nearer the end of what is seen than its start cuts off that end.
        if (over.center().x() > seen.center().x())
            seen.setRight(std::min(seen.right(), over.left() - 1));
        else
            seen.setLeft(std::max(seen.left(), over.right() + 1));
    }
    return seen;
}

QRect RulerStrip::zoomTextRect() const
{
    const QString text = zoomText();
    const QRect seen = seenPart();
    if (text.isEmpty() || seen.isEmpty())
        return {};
    const int width = QFontMetrics(zoomFont()).horizontalAdvance(text) + 2 * kTextMargin;
    // QRect's right() is the last pixel inside, hence the + 1 to make the box end exactly on it.
    return QRect(seen.right() + 1 - width, 0, width, height());
}

void RulerStrip::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect r = event->rect();
    painter.fillRect(r, Qt::white);
    const bool horizontal = m_orientation == Qt::Horizontal;
    // PaintRuler's end is exclusive while right() and bottom() are inclusive, so one is added.
    PaintRuler(painter, m_orientation, length(), thickness(), m_origin, m_zoom,
               horizontal ? r.left() : r.top(), horizontal ? r.right() + 1 : r.bottom() + 1);
    const QRect box = zoomTextRect();
    if (box.isEmpty() || !box.intersects(r))
        return;
    // Blanks the ticks and numbers already painted under the label, so this must follow
    // PaintRuler.
    painter.fillRect(box, Qt::white);
    painter.setPen(Qt::black);
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setFont(zoomFont());
    painter.drawText(box.adjusted(kTextMargin, kOuterCut, -kTextMargin, 0),
                     Qt::AlignRight | Qt::AlignVCenter, zoomText());
}

void RulerStrip::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Pixels that move along with the strip would carry the old label away from the visible end.
    if (!zoomText().isEmpty())
        update();
}

bool RulerStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize && !zoomText().isEmpty())
        update();
    // The event is only observed: the base class's result is passed on so the parent still handles
    // its own resize.
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
