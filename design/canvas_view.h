#pragma once

#include <QMap>
#include <QWidget>
#include <functional>

class QPainter;

namespace orvane {

class Canvas;

/**
 * The canvas widget Picture1: shows the canvas's drawn image one canvas pixel to one screen
 * pixel, paints the overlay above it (rubber bands, tool cursor, markers: never part of the
 * image) and hands mouse and key events on to whoever handles the tools. Widget coordinates are
 * canvas pixels.
 */
class CanvasView : public QWidget
{
    Q_OBJECT
public:
    /** Paints in canvas pixels over the drawn image. */
    using OverlayPainter = std::function<void(QPainter&)>;

    /** The overlay's layers, painted in this order (each owner sets and removes its own). */
    enum OverlayLayer : int
    {
        EventMarkers,
        RubberBand,
        MagnifierFrame,
        ToolCursor,
    };

    explicit CanvasView(Canvas& canvas, QWidget* parent = nullptr);

    Canvas& canvas() const { return m_canvas; }

    /** Sets the painter of layer (replacing the one it had) and repaints. */
    void setOverlayLayer(OverlayLayer layer, OverlayPainter painter);
    void removeOverlayLayer(OverlayLayer layer);
    bool hasOverlayLayer(OverlayLayer layer) const { return m_layers.contains(layer); }
    /** Repaints at once, as a picture box refresh does. */
    void refresh();

    QSize sizeHint() const override;

signals:
    void mousePressed(QMouseEvent* event);
    void mouseMoved(QMouseEvent* event);
    void mouseReleased(QMouseEvent* event);
    void keyPressed(QKeyEvent* event);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Canvas& m_canvas;
    QMap<OverlayLayer, OverlayPainter> m_layers; // ordered by layer
};

} // namespace orvane
