/*
 * Shows the canvas at a zoom, with overlay layers on top, and hands mouse and key events on as
 * signals. The toCanvas and toWidget functions turn positions and areas from one pixel grid to the
 * other, and layers paint in canvas pixels whatever the zoom. Changes arrive through showChanged,
 * which schedules a repaint and notes the area in m_pending so that refresh can paint it at once.
 * paintEvent copies the drawing directly at 100 % when no layer inverts; otherwise it puts bands
 * together in images first.
 */
#include "design/canvas_view.h"

#include "design/canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvane {

namespace {

/** At most this many canvas pixels are put together at a time at a zoom other than 100 %. */
constexpr int kBandPixels = 1 << 18;
// Rounds down for negative a too, where C++ division rounds towards zero: -1 by 4 gives -1, not 0.
// It expects b to be positive.
int floorDiv(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Rounds up by way of the floor: 5 by 4 is -floorDiv(-5, 4) = 2.
int ceilDiv(int a, int b)
{
    return -floorDiv(-a, b);
}

} // namespace

CanvasView::CanvasView(Canvas& canvas, QWidget* parent) : QWidget(parent), m_canvas(canvas)
{
    setObjectName(QStringLiteral("Picture1"));
    // Qt no longer clears the background, so paintEvent has to cover every pixel it is asked for,
    // also those outside the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tools follow the pointer without a button down (tool cursor, magnifier frame).
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    fitSize();
    connect(&canvas, &Canvas::resized, this, &CanvasView::fitSize);
    connect(&canvas, &Canvas::changed, this, [this](const QRect& area) { showChanged(area); });
}

void CanvasView::setZoom(int percent)
{
    percent = std::clamp(percent, kMinZoom, kMaxZoom);
    // Only entries of kZooms are stored, as the code below uses m_zoom / 100 or 100 / m_zoom as a
    // whole factor. On a tie the entry listed first wins.
    const int* nearest = std::min_element(std::begin(kZooms), std::end(kZooms), [&](int a, int b) {
        return std::abs(a - percent) < std::abs(b - percent);
    });
    if (*nearest == m_zoom)
        return;
    m_zoom = *nearest;
    // The pending region is in widget pixels of the old zoom and means nothing at the new one;
    // update() covers the whole widget instead.
    m_pending = {};
    fitSize();
    update();
    emit zoomChanged(m_zoom);
}

int CanvasView::zoomAfter(int steps) const
{
    const auto at = std::find(std::begin(kZooms), std::end(kZooms), m_zoom) - std::begin(kZooms);
    // Steps past either end stop at the first or last zoom.
    const auto to = std::clamp<std::ptrdiff_t>(at + steps, 0, std::ssize(kZooms) - 1);
    return kZooms[to];
}

void CanvasView::fitSize()
{
    const QSize px = m_canvas.size();
    if (m_zoom >= 100) {
        resize(px * (m_zoom / 100));
    } else {
        const int reduce = 100 / m_zoom;
        // Rounded up so that an incomplete block at the edge still gets a widget pixel: 1001
        // canvas pixels at 25 % take 251.
        resize(ceilDiv(px.width(), reduce), ceilDiv(px.height(), reduce));
    }
}

QPointF CanvasView::toCanvas(QPointF widgetPos) const
{
    if (m_zoom == 100)
        return widgetPos;
    const double scale = m_zoom / 100.0;
    // At other zooms the result is a whole canvas pixel, while at 100 % the fraction is kept. At
    // 200 %, 7.5 becomes 3.
    return {std::floor(widgetPos.x() / scale), std::floor(widgetPos.y() / scale)};
}

QPoint CanvasView::toWidget(QPoint canvasPixel) const
{
    if (m_zoom >= 100)
        return canvasPixel * (m_zoom / 100);
    const int reduce = 100 / m_zoom;
    // Floor division keeps pixels left of or above the canvas out of widget pixel 0: at 50 %, -1
    // maps to -1.
    return {floorDiv(canvasPixel.x(), reduce), floorDiv(canvasPixel.y(), reduce)};
}

QRect CanvasView::toWidget(const QRect& area) const
{
    if (area.isEmpty())
        return {};
    if (m_zoom >= 100) {
        const int grow = m_zoom / 100;
        return {area.x() * grow, area.y() * grow, area.width() * grow, area.height() * grow};
    }
    // Every widget pixel that shows a part of the area.
    const int reduce = 100 / m_zoom;
    const QPoint topLeft = toWidget(area.topLeft());
    // The end is exclusive and rounded up, the start rounded down. At 25 % an area from x 3, 2
    // wide, runs from 0 to 2 and so covers two widget pixels.
    const QPoint end(ceilDiv(area.x() + area.width(), reduce),
                     ceilDiv(area.y() + area.height(), reduce));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

QRegion CanvasView::toWidget(const QRegion& area) const
{
    if (m_zoom == 100)
        return area;
    QRegion widget;
    for (const QRect& r : area)
        widget += toWidget(r);
    return widget;
}

QRect CanvasView::toCanvas(const QRect& widgetArea) const
{
    if (widgetArea.isEmpty())
        return {};
    if (m_zoom <= 100) {
        const int reduce = 100 / m_zoom;
        // Gives whole blocks, which can reach past the canvas edge; drawnPart makes that part
        // white.
        return {widgetArea.x() * reduce, widgetArea.y() * reduce, widgetArea.width() * reduce,
                widgetArea.height() * reduce};
    }
    const int grow = m_zoom / 100;
    // Rounds outwards, so a canvas pixel that is only partly in the area is included. With grow 4,
    // x 6 and width 4 give canvas pixels 1 and 2.
    const QPoint topLeft(floorDiv(widgetArea.x(), grow), floorDiv(widgetArea.y(), grow));
    const QPoint end(ceilDiv(widgetArea.x() + widgetArea.width(), grow),
                     ceilDiv(widgetArea.y() + widgetArea.height(), grow));
    return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
}

void CanvasView::setOverlayLayer(const OverlayLayer& layer, OverlayPainter painter)
{
    const QString name = QLatin1String(layer.name);
    // A name is held once: setting it again replaces the old layer. This comes before the search
    // because removing would invalidate the iterator.
    m_layers.removeIf([&](const Layer& l) { return l.name == name; });
    // Keeps the list sorted by depth, lowest painted first. Among equal depths the layer set last
    // goes on top.
    const auto at = std::find_if(m_layers.begin(), m_layers.end(),
                                 [&](const Layer& l) { return l.depth > layer.depth; });
    m_layers.insert(at, {name, layer.depth, layer.inverts, std::move(painter)});
}

void CanvasView::removeOverlayLayer(const OverlayLayer& layer)
{
    const QString name = QLatin1String(layer.name);
    m_layers.removeIf([&](const Layer& l) { return l.name == name; });
}

bool CanvasView::hasOverlayLayer(const OverlayLayer& layer) const
{
    const QString name = QLatin1String(layer.name);
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [&](const Layer& l) { return l.name == name; });
}

void CanvasView::showChanged(const QRegion& area)
{
    const QRegion widget = toWidget(area) & rect();
    if (widget.isEmpty())
        return;
    // Kept besides update(), so that refresh() knows what still waits if it is called before Qt
    // delivers the paint event.
    m_pending += widget;
    update(widget);
}

void CanvasView::refresh()
{
    if (m_pending.isEmpty())
        return;
    // A copy, since the paintEvent that repaint() triggers changes m_pending.
    const QRegion waiting = m_pending;
    m_pending = {};
    repaint(waiting);
}

// Paints the given area at once whether or not the canvas reported a change there; other pending
// areas keep waiting.
void CanvasView::refresh(const QRegion& area)
{
    const QRegion widget = toWidget(area) & rect();
    if (!widget.isEmpty())
        repaint(widget);
}

QSize CanvasView::sizeHint() const
{
    return size();
}

void CanvasView::paintLayers(QPainter& painter) const
{
    for (const Layer& layer : m_layers) {
        // Keeps one layer's pen, clip or transform from reaching the next.
        painter.save();
        layer.paint(painter);
        painter.restore();
    }
}

bool CanvasView::hasInvertingLayer() const
{
    return std::any_of(m_layers.begin(), m_layers.end(), [](const Layer& l) { return l.inverts; });
}

void CanvasView::paintEvent(QPaintEvent* event)
{
    // What is painted now, for whatever reason, no longer needs a refresh().
    m_pending -= event->region();
    QPainter painter(this);
    // An inverting layer needs the pixels below it, so it is worked out in an image rather than on
    // the widget.
    if (m_zoom != 100 || hasInvertingLayer()) {
        for (const QRect& r : event->region())
            paintComposed(painter, r);
        return;
    }
    const QImage& drawn = m_canvas.drawn();
    for (const QRect& r : event->region()) {
        // Clipped to the one rectangle, the picture is copied row by row; under the region's
        // clip Qt would hand every tall strip of it to its thread pool.
        painter.setClipRect(r);
        const QRect inside = r & drawn.rect();
        if (inside != r)
            painter.fillRect(r, Qt::white);
        if (!inside.isEmpty())
            painter.drawImage(inside.topLeft(), drawn, inside);
    }
    // Otherwise the layers would be held to the last rectangle of the loop. Qt's own clip to the
    // event's region still applies.
    painter.setClipping(false);
    paintLayers(painter);
}

void CanvasView::paintComposed(QPainter& painter, const QRect& r) const
{
    const QRect source = toCanvas(r);
    if (source.isEmpty())
        return;
    // Bands of whole widget rows, so that a reduced band never shares a widget pixel with the
    // next one and a large area never needs a picture of its whole.
    const int block = m_zoom < 100 ? 100 / m_zoom : 1;
    int rows = std::max(1, kBandPixels / source.width());
    // Rounded down to whole blocks, but at least one. A source 3000 wide at 25 % gives 262144 /
    // 3000 = 87 rows, cut to 84.
    rows = std::max(block, rows / block * block);
    for (int top = source.top(); top <= source.bottom(); top += rows) {
        const QRect band(source.left(), top, source.width(),
                         std::min(rows, source.bottom() + 1 - top));
        const QRect target = toWidget(band);
        // Layers are already in the image before it is enlarged, so their pixels grow into plain
        // squares just as the drawing's do.
        QImage shown = m_zoom < 100 ? reduced(band, target.size()) : composed(band);
        if (m_zoom > 100)
            shown = shown.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.setClipRect(target); // copied row by row, as above
        painter.drawImage(target.topLeft(), shown);
    }
}

namespace {

/** The pixels of picture where mask is painted, white for black. */
void invertWhereMasked(QImage& picture, const QImage& mask)
{
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* by = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            // Half-covered pixels and above count as painted, so soft edges become a hard limit.
            // The XOR leaves the alpha byte alone.
            if (qAlpha(by[x]) >= 128)
                to[x] ^= 0x00ffffffu;
        }
    }
}

/**
 * Puts what layers painted (at block times the size of shown) over shown: a pixel of shown whose
 * block holds any painted pixel takes their mean colour, or is inverted. A thin line stays a
 * line when reduced, where smoothing would fade it.
 */
void overlayReduced(QImage& shown, const QImage& painted, int block, bool inverts)
{
    for (int y = 0; y < shown.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(shown.scanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            // The bounds on painted matter for the last blocks, should they be incomplete.
            for (int v = y * block; v < (y + 1) * block && v < painted.height(); ++v) {
                const auto* from = reinterpret_cast<const QRgb*>(painted.constScanLine(v));
                for (int u = x * block; u < (x + 1) * block && u < painted.width(); ++u) {
                    if (qAlpha(from[u]) < 128)
                        continue;
                    r += qRed(from[u]);
                    g += qGreen(from[u]);
                    b += qBlue(from[u]);
                    ++n;
                }
            }
            if (n == 0)
                continue;
            // The mean is over painted pixels only. A black line one pixel wide through a block of
            // 4 x 4 has n = 4 and stays black, where a mean over all 16 would make it a light
            // grey.
            to[x] = inverts ? to[x] ^ 0x00ffffffu : qRgb(r / n, g / n, b / n);
        }
    }
}

QImage transparentImage(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled before layers paint on it. Callers
    // check for null, which a failed allocation gives.
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

} // namespace

QImage CanvasView::drawnPart(const QRect& area) const
{
    const QImage& drawn = m_canvas.drawn();
    // copy() makes a deep copy, so layers painted on the result never reach the canvas.
    if (drawn.rect().contains(area))
        return drawn.copy(area);
    QImage part(area.size(), QImage::Format_RGB32);
    if (part.isNull())
        return part;
    part.fill(Qt::white);
    const QRect inside = area & drawn.rect();
    if (!inside.isEmpty()) {
        QPainter p(&part);
        p.drawImage(inside.topLeft() - area.topLeft(), drawn, inside);
    }
    return part;
}

QImage CanvasView::composed(const QRect& area) const
{
    QImage patch = drawnPart(area);
    if (patch.isNull())
        return patch;
    // Each layer in turn; an inverting one paints a mask of what it inverts.
    for (const Layer& layer : m_layers) {
        QImage mask = layer.inverts ? transparentImage(area.size()) : QImage();
        // Without memory for its mask the layer is left out and the others still show.
        if (layer.inverts && mask.isNull())
            continue;
        {
            // The inner braces end the painter before the mask is read.
            QPainter p(layer.inverts ? &mask : &patch);
            // Lets the layer paint in canvas coordinates: for an area at (40, 20), canvas pixel
            // (45, 20) lands on (5, 0).
            p.translate(-area.topLeft());
            layer.paint(p);
        }
        if (layer.inverts)
            invertWhereMasked(patch, mask);
    }
    return patch;
}

QImage CanvasView::reduced(const QRect& area, QSize size) const
{
    // Only the drawing is smoothed; the layers are painted at full size and reduced by
    // overlayReduced. The conversion at the end is needed because that function writes the pixels
    // as 32-bit values.
    QImage shown = drawnPart(area)
                       .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_RGB32);
    if (shown.isNull())
        return shown;
    // The layers in order: those that paint go together up to the next one that inverts.
    const int block = 100 / m_zoom;
    // The inner loop advances i. Layers that paint, paint, invert and paint make three passes: the
    // first two, the third, the fourth. Inverting layers are never joined, as two that overlap
    // must cancel out.
    for (qsizetype i = 0; i < m_layers.size();) {
        const bool inverts = m_layers[i].inverts;
        QImage painted = transparentImage(area.size());
        // The drawing is shown with the layers laid over it so far.
        if (painted.isNull())
            return shown;
        {
            QPainter p(&painted);
            p.translate(-area.topLeft());
            do {
                p.save();
                m_layers[i].paint(p);
                p.restore();
                ++i;
            } while (!inverts && i < m_layers.size() && !m_layers[i].inverts);
        }
        overlayReduced(shown, painted, block, inverts);
    }
    return shown;
}

void CanvasView::handOn(void (CanvasView::*signal)(QMouseEvent*), QMouseEvent* event)
{
    if (m_zoom == 100) {
        emit(this->*signal)(event);
        return;
    }
    // Only the local position is mapped; scene and global positions stay real ones. The event
    // lives on the stack, so a receiver must not keep the pointer.
    QMouseEvent mapped(event->type(), toCanvas(event->position()), event->scenePosition(),
                       event->globalPosition(), event->button(), event->buttons(),
                       event->modifiers(), event->pointingDevice());
    emit(this->*signal)(&mapped);
    // Qt looks at the original event to decide whether the parent widget gets it, so a receiver's
    // ignore() has to be carried over.
    event->setAccepted(mapped.isAccepted());
}

void CanvasView::mousePressEvent(QMouseEvent* event)
{
    handOn(&CanvasView::mousePressed, event);
}

void CanvasView::mouseMoveEvent(QMouseEvent* event)
{
    handOn(&CanvasView::mouseMoved, event);
}

void CanvasView::mouseReleaseEvent(QMouseEvent* event)
{
    handOn(&CanvasView::mouseReleased, event);
}

void CanvasView::keyPressEvent(QKeyEvent* event)
{
    // The base class is not called, so the event stays accepted unless a receiver ignores it.
    emit keyPressed(event);
}

} // namespace orvane
