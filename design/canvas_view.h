#pragma once

#include <QList>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <iterator>

class QPainter;

namespace orvane {

class Canvas;

/**
 * One layer of the canvas's overlay, named by the feature that draws it. Layers paint in
 * rising depth whoever sets them first; each feature picks the depth of its own.
 */
struct OverlayLayer
{
    const char* name;
    int depth;
    /** What the layer paints shows the picture below it inverted, white for black, as an
     * exclusive-or pen shows a rubber band on any picture. */
    bool inverts = false;
};

/**
 * The canvas widget Picture1: shows the canvas's drawn image at its zoom, paints the overlay
 * above it (rubber bands, tool cursor, markers: never part of the image) and hands mouse and key
 * events on to whoever handles the tools. At 100 % one canvas pixel is one widget pixel; at
 * other zooms the drawn image and the overlay are put together in canvas pixels and then shown
 * enlarged pixel by pixel (above 100 %) or smoothed (below; what the layers paint stays sharp
 * there), so what a layer paints lands on whole canvas pixels at every zoom. Layers paint over
 * what lies below them; one that inverts shows what lies below inverted where it paints.
 * Nothing is repainted but what someone said changed.
 *
 * An inverting layer is put together so at every zoom: Qt's exclusive-or raster operations
 * take about a millisecond for one rubber band however little of it is repainted.
 */
class CanvasView : public QWidget
{
    Q_OBJECT
public:
    /** Paints in canvas pixels over the drawn image. */
    using OverlayPainter = std::function<void(QPainter&)>;

    /** The zooms the view shows, in percent, smallest first: each twice the one before. */
    static constexpr int kZooms[] = {25, 50, 100, 200, 400, 800};
    static constexpr int kMinZoom = kZooms[0];
    static constexpr int kMaxZoom = kZooms[std::size(kZooms) - 1];

    explicit CanvasView(Canvas& canvas, QWidget* parent = nullptr);

    Canvas& canvas() const { return m_canvas; }

    /** The zoom in percent. */
    int zoom() const { return m_zoom; }
    /** Shows the canvas at the zoom of kZooms nearest to percent (the widget's size follows). */
    void setZoom(int percent);
    /** The zoom steps from the current one up (steps > 0) or down, within the limits. */
    int zoomAfter(int steps) const;

    /** The canvas pixel under a widget position (at 100 % the position itself). */
    QPointF toCanvas(QPointF widgetPos) const;
    /** The widget position of a canvas pixel: the top left of what shows it. */
    QPoint toWidget(QPoint canvasPixel) const;
    /** The widget pixels that show area (canvas pixels). */
    QRect toWidget(const QRect& area) const;
    QRegion toWidget(const QRegion& area) const;
    /** The canvas pixels that the widget pixels of area show. */
    QRect toCanvas(const QRect& widgetArea) const;

    /** Sets the painter of layer (replacing the one of its name). The layer's owner asks for
     * the area it paints to be shown. */
    void setOverlayLayer(const OverlayLayer& layer, OverlayPainter painter);
    void removeOverlayLayer(const OverlayLayer& layer);
    bool hasOverlayLayer(const OverlayLayer& layer) const;

    /** area (canvas pixels) changed: it is repainted at the next chance, or by refresh(). */
    void showChanged(const QRegion& area);
    /** Shows at once what changed since it was last shown, as a picture box refresh brings
     * its persistent image to the screen. */
    void refresh();
    /** Repaints area (canvas pixels) at once. */
    void refresh(const QRegion& area);

    QSize sizeHint() const override;

signals:
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    void keyPressed(QKeyEvent* event);
    /** The zoom changed to percent, and the widget's size with it. */
    void zoomChanged(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Layer
    {
        QString name;
        int depth;
        bool inverts;
        OverlayPainter paint;
    };

    void fitSize();
    void paintLayers(QPainter& painter) const;
    bool hasInvertingLayer() const;
    /** Widget area r put together in canvas pixels first (zoomed, or under an inverting
     * layer). */
    void paintComposed(QPainter& painter, const QRect& r) const;
    /** The drawn image over area (canvas pixels), white beyond it. */
    QImage drawnPart(const QRect& area) const;
    /** The drawn image and the overlay over area (canvas pixels), one to one. */
    QImage composed(const QRect& area) const;
    /** The same at size (area reduced by the zoom): the drawn image smoothed, the overlay
     * sharp. */
    QImage reduced(const QRect& area, QSize size) const;
    /** Emits signal with event, its position in canvas pixels. */
    void handOn(void (CanvasView::*signal)(QMouseEvent*), QMouseEvent* event);

    Canvas& m_canvas;
    QList<Layer> m_layers; // by depth
    int m_zoom = 100;
    QRegion m_pending; // widget pixels asked for and not yet painted
};

} // namespace orvane
