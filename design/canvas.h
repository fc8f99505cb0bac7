#pragma once

#include "design/canvas_history.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QSize>

namespace orvane {

/** What an Undo or Redo changed. */
struct HistoryMove
{
    /** Where the drawn image changed; empty when nothing did. */
    QRect area;
    /** The committed picture went to another commit (rather than a drawing since the last
     * commit being thrown away or brought back). */
    bool betweenCommits = false;
};

/**
 * The picture of one dungeon: the drawn image that the tools paint on and, below it, the
 * committed picture that Undo returns to. Both are white RGB32 images of the same size, at a
 * fixed 96 pixels per inch; all coordinates are canvas pixels. Every commit that changes the
 * picture is a step of its history, which Undo and Redo walk.
 */
class Canvas : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPixelsPerInch = 96;
    /** Sizes beyond these are refused by resize() (the canvas keeps its size). */
    static constexpr int kMaxSide = 32767;
    static constexpr qint64 kMaxPixels = 40'000'000;
    /** Bytes of the largest canvas as a 24-bit BMP (54-byte header, 3 bytes a pixel, rows
     * padded to 4 bytes): the most a dungeon file may expand to. */
    static constexpr qint64 kMaxBitmapBytes = 54 + 3 * kMaxPixels + 3 * qint64(kMaxSide);
    /** Megabytes the image of the largest canvas takes at 4 bytes a pixel. */
    static constexpr int kMaxImageMegabytes = int((4 * kMaxPixels + (1 << 20) - 1) >> 20);
    /** The largest picture file worth reading: the largest canvas at 4 bytes a pixel and a
     * megabyte for headers; a larger file holds more than any canvas shows. */
    static constexpr qint64 kMaxPictureFileBytes = 4 * kMaxPixels + (1 << 20);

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

    /** Empties the canvas: both images white. Two commits, so Undo can bring back what was
     * there, drawn or committed. */
    void clear();
    /** The drawn image becomes the committed picture: a step of the history when it changed. */
    void commit();
    /**
     * The drawn image returns to the committed picture, which throws away what was drawn since
     * the last commit (Redo brings it back). Pressed again with nothing drawn since, it steps
     * back to the commit before, and so on; the first press after a commit with nothing drawn
     * changes nothing.
     */
    HistoryMove undo();
    /**
     * Steps forward again over what Undo took back. Drawing after an undo drops the steps
     * ahead: with anything drawn since the last commit it changes nothing.
     */
    HistoryMove redo();
    /**
     * A loaded picture becomes both images: at its own pixels from the top left, over white,
     * cut at the canvas's edges; the canvas keeps its size. It starts a new history.
     */
    void loadPicture(const QImage& picture);
    const CanvasHistory& history() const { return m_history; }

    /** Sets the pixel nearest to p (halves to even); positions outside are ignored. */
    void dot(QPointF p, QRgb color);

    // The canvas's drawing properties, as the palettes set them.
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color) { m_fillColor = color; }
    /** 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward and 5 downward diagonal,
     * 6 cross, 7 diagonal cross. */
    int fillStyle() const { return m_fillStyle; }
    void setFillStyle(int style) { m_fillStyle = style; }
    /** Pen width in pixels; below 1 counts as 1. */
    int lineWidth() const { return m_lineWidth; }
    void setLineWidth(int width) { m_lineWidth = width; }
    /** 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot. */
    int lineStyle() const { return m_lineStyle; }
    void setLineStyle(int style) { m_lineStyle = style; }
    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }
    QColor foreColor() const { return m_foreColor; }
    void setForeColor(const QColor& color) { m_foreColor = color; }
    /** Where the next line starts and text is printed. */
    QPointF currentPoint() const { return m_current; }
    void setCurrentPoint(QPointF p) { m_current = p; }

    /** A line from `from` to `to` with the canvas pen; the current point moves to `to`. */
    void line(QPointF from, QPointF to, const QColor& color);
    /** The outline of the box with corners a and b (both on it), in any order. */
    void box(QPointF a, QPointF b, const QColor& color);
    /** The outline of the circle of radius around centre. */
    void circle(QPointF centre, double radius, const QColor& color);
    /** A dot as wide as the line width, centred on p. */
    void wideDot(QPointF p, const QColor& color);
    /** Paints area white. */
    void whiteRect(const QRect& area);
    /**
     * Prints text with its top left at the current point in the canvas font and fore colour;
     * the current point moves to the end of the text on the same line.
     */
    void print(const QString& text);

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
    QPen pen(const QColor& color) const;
    /** markChanged for a shape's bounding box, grown by the pen. */
    void changedAround(const QRectF& bounds);
    /** Starts a new history at the picture as it is. */
    void restartHistory();

    QSize m_size{0, 0};
    QImage m_committed;
    QImage m_drawn;
    QColor m_fillColor = Qt::black;
    int m_fillStyle = 0;
    int m_lineWidth = 1;
    int m_lineStyle = 0;
    QFont m_font;
    QColor m_foreColor = Qt::black;
    QPointF m_current;
    CanvasHistory m_history;
    /** Undo or Redo was the last of the history's commands, with no commit since. */
    bool m_walking = false;
};

/**
 * Lets Qt's image readers make pictures as large as the largest canvas (by default they refuse
 * any over 128 MB, so a map above about 5700 x 5700 pixels would save and never load again).
 * Every program that reads pictures calls it once at its start.
 */
void AllowCanvasSizedPictures();

} // namespace orvane
