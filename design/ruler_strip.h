#pragma once

#include <QWidget>

namespace orvane {

/**
 * A ruler of the design window (Picture5 along the top, Picture6 along the left): graduated in
 * inches of the canvas at the canvas's zoom from pixel origin, where the canvas's edge is, and
 * painted only where it shows. Away from 100 % the horizontal ruler shows the zoom at the right
 * end of the part of it that is seen.
 */
class RulerStrip : public QWidget
{
    Q_OBJECT
public:
    /** A strip of size (at least as long as that from now on) whose canvas edge is at origin. */
    RulerStrip(Qt::Orientation orientation, QSize size, int origin, QWidget* parent);

    Qt::Orientation orientation() const { return m_orientation; }
    int origin() const { return m_origin; }
    int zoom() const { return m_zoom; }
    void setZoom(int percent);
    /** Grows or shrinks the strip (never below its first length) to reach one inch beyond a
     * canvas that shows this many pixels long. */
    void reach(int canvasPixels);
    /** What the strip shows of the zoom: "200 %"; nothing at 100 %. */
    QString zoomText() const;
    /** Where the zoom is shown, in the strip's pixels; empty when it shows none. */
    QRect zoomTextRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int thickness() const;
    QFont zoomFont() const;
    /** The part of the strip its window shows, in its pixels. */
    QRect seenPart() const;
    int length() const;

    const Qt::Orientation m_orientation;
    const int m_origin;
    const int m_leastLength;
    int m_zoom = 100;
};

} // namespace orvane
