#pragma once

#include <QList>
#include <QWidget>
#include <functional>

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
};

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

    explicit CanvasView(Canvas& canvas, QWidget* parent = nullptr);

    Canvas& canvas() const { return m_canvas; }

    /** Sets the painter of layer (replacing the one of its name) and repaints. */
    void setOverlayLayer(const OverlayLayer& layer, OverlayPainter painter);
    void removeOverlayLayer(const OverlayLayer& layer);
    bool hasOverlayLayer(const OverlayLayer& layer) const;
    /** Repaints at once, as a picture box refresh does. */
    void refresh();
    /** Repaints area (canvas pixels) at once. */
    void refresh(const QRect& area);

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
    struct Layer
    {
        QString name;
        int depth;
        OverlayPainter paint;
    };

    Canvas& m_canvas;
    QList<Layer> m_layers; // by depth
};

} // namespace orvane
