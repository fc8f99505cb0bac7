#pragma once

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace orvane {

/**
 * The picture of one dungeon: the drawn image that the tools paint on and, below it, the
 * committed picture that Undo returns to. Both are white RGB32 images of the same size, at a
 * fixed 96 pixels per inch; all coordinates are canvas pixels.
 */
class Canvas : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPixelsPerInch = 96;
    /** Sizes beyond these are refused by resize() (the canvas keeps its size). */
    static constexpr int kMaxSide = 32767;
    static constexpr qint64 kMaxPixels = 40'000'000;

    explicit Canvas(QSize px = {}, QObject* parent = nullptr);

    /** The size in pixels; with a side of 0 both images are null. */
    QSize size() const { return m_size; }
    int width() const { return m_size.width(); }
    int height() const { return m_size.height(); }
    QRect rect() const { return {QPoint(0, 0), m_size}; }

    /** A page size in inches as whole pixels, to the nearest pixel; nothing positive gives 0. */
    static QSize inchesToPixels(float widthInches, float heightInches);

    /**
     * Gives both images the new size, keeping their content at the top left and making new area
     * white. A negative side counts as 0. False, with nothing changed, when the size is beyond
     * kMaxSide / kMaxPixels or cannot be allocated.
     */
    bool resize(QSize px);

    const QImage& drawn() const { return m_drawn; }
    /** For tools that paint directly; call markChanged() with what they touched. */
    QImage& drawn() { return m_drawn; }
    const QImage& committed() const { return m_committed; }

    /** Empties the canvas: both images white. */
    void clear();
    /** The drawn image becomes the committed picture. */
    void commit();
    /** The drawn image returns to the committed picture. */
    void undo();

    /** Sets the pixel nearest to p (halves to even); positions outside are ignored. */
    void dot(QPointF p, QRgb color);

    /** The square grid of dots, drawn over what is there (see grid.h). */
    void DrawGrid(float off, float ste, float grids);
    /** The octagonal grid of dots, drawn over what is there (see grid.h). */
    void DrawOctGrid(float off, float ste, float grids);

    /**
     * Puts a masked graphic down at `at`, size pixels of it (mask ANDed, then image XORed): its
     * opaque pixels replace the drawing, its transparent ones leave it as it was.
     */
    void stampMasked(QPoint at, const QImage& mask, const QImage& image, QSize size);
    /** Copies size pixels of picture onto the drawing at `at`, covering the whole rectangle. */
    void stampCopy(QPoint at, const QImage& picture, QSize size);

    /** Tells the views that area of the drawn image changed (all of it when area is empty). */
    void markChanged(const QRect& area = {});

signals:
    void changed(const QRect& area);
    void resized(const QSize& size);

private:
    QSize m_size{0, 0};
    QImage m_committed;
    QImage m_drawn;
};

} // namespace orvane
