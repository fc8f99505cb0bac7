/*
 * Keeps two RGB32 images of the same size: the one that drawing calls paint into, and the one that
 * holds the last committed state. The difference between them is the uncommitted drawing. Drawing
 * calls touch only the first image and report the affected area through the changed signal;
 * commit() passes the difference to the history and then levels the images. Undo and redo move one
 * or both images through that history, so code that paints outside these methods must still leave
 * the committed image alone until commit().
 */
#include "design/canvas.h"

#include "design/grid.h"
#include "design/raster_ops.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace orvane {

namespace {

QImage whiteImage(QSize px)
{
    // An empty size gives a null image, as does a failed allocation, so callers have to tell the
    // two apart by the size they asked for.
    QImage image(px, QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(Qt::white);
    return image;
}

// The old content at the top left of a white image of the new size.
QImage regrown(const QImage& old, QSize px)
{
    QImage image = whiteImage(px);
    if (!image.isNull() && !old.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, old);
    }
    return image;
}

// Copies area of from into the same place of to, an image of the same size and format.
void copyArea(const QImage& from, QImage& to, const QRect& area)
{
    // Offsets are in bytes at four per pixel: an area with left 3 and width 2 copies 8 bytes from
    // offset 12 of each row. QRect::bottom() is the last row inside, hence the <= in the loop.
    if (area.isEmpty())
        return;
    const size_t bytes = size_t(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(to.scanLine(y) + size_t(area.left()) * 4,
                    from.constScanLine(y) + size_t(area.left()) * 4, bytes);
}

int inchesToSide(float inches)
{
    // Saturates long before int overflows; resize() refuses such sizes anyway.
    constexpr double kSaturation = 1'000'000;
    const double px = std::nearbyint(static_cast<double>(inches) * Canvas::kPixelsPerInch);
    // Written as a negation so that NaN also becomes 0, along with zero and negative sizes.
    if (!(px > 0))
        return 0;
    return static_cast<int>(std::min(px, kSaturation));
}

} // namespace

Canvas::Canvas(QSize px, QObject* parent) : QObject(parent)
{
    resize(px);
}

QSize Canvas::inchesToPixels(float widthInches, float heightInches)
{
    return {inchesToSide(widthInches), inchesToSide(heightInches)};
}

// Returns false with the canvas unchanged when the size is over a limit or memory runs out.
// Negative sides count as 0, and an unchanged size succeeds without a signal.
bool Canvas::resize(QSize px)
{
    px = px.expandedTo({0, 0});
    if (px == size())
        return true;
    // The product is taken in 64 bits, so that two large sides cannot overflow int before the
    // comparison.
    if (px.width() > kMaxSide || px.height() > kMaxSide ||
        qint64(px.width()) * px.height() > kMaxPixels)
        return false;
    // Both images are built before any member changes, so a failure of either leaves the old pair
    // intact. Null images are a failure only if the size is not empty.
    QImage drawnImage = regrown(m_drawn, px);
    QImage committedImage = regrown(m_committed, px);
    if (!px.isEmpty() && (drawnImage.isNull() || committedImage.isNull()))
        return false;
    // The steps still fit a larger canvas; a smaller one has lost some of what they bring back.
    if (px.width() < width() || px.height() < height())
        restartHistory();
    m_size = px;
    m_drawn = std::move(drawnImage);
    m_committed = std::move(committedImage);
    emit resized(size());
    markChanged();
    return true;
}

void Canvas::restartHistory()
{
    m_history.clear();
    m_walking = false;
}

// The first commit makes pending drawing a step of its own, and the second does the same for the
// wiping, so the two can be undone separately.
void Canvas::clear()
{
    commit();
    m_drawn.fill(Qt::white);
    commit();
    markChanged();
}

// The history must see the old committed pixels, so it is called before copyArea() overwrites
// them. Afterwards both images are equal.
void Canvas::commit()
{
    m_walking = false;
    const QRect area = DifferenceRect(m_committed, m_drawn);
    m_history.commit(m_committed, m_drawn, area);
    copyArea(m_drawn, m_committed, area);
}

// Pending drawing is thrown away first, but kept for redo. With none pending, a step back is taken
// only if m_walking is already set: straight after a commit the first call returns an empty move
// and sets the flag, and the second steps back.
HistoryMove Canvas::undo()
{
    HistoryMove move;
    move.area = DifferenceRect(m_committed, m_drawn);
    if (!move.area.isEmpty()) {
        m_history.keepThrownAway(m_committed, m_drawn, move.area);
    } else if (m_walking) {
        move.area = m_history.stepBack(m_committed);
        move.betweenCommits = !move.area.isEmpty();
    }
    m_walking = true;
    copyArea(m_committed, m_drawn, move.area);
    if (!move.area.isEmpty())
        markChanged(move.area);
    return move;
}

// Pending drawing rules out a redo: the steps ahead are dropped and an empty move is returned.
HistoryMove Canvas::redo()
{
    HistoryMove move;
    if (!DifferenceRect(m_committed, m_drawn).isEmpty()) {
        m_history.dropRedo();
        return move;
    }
    // Drawing that undo threw away returns to the drawn image only, so it is uncommitted again and
    // betweenCommits stays false.
    if (m_history.redoesDrawing()) {
        move.area = m_history.stepForward(m_drawn);
    } else {
        move.area = m_history.stepForward(m_committed);
        move.betweenCommits = !move.area.isEmpty();
        copyArea(m_committed, m_drawn, move.area);
    }
    if (!move.area.isEmpty()) {
        m_walking = true;
        markChanged(move.area);
    }
    return move;
}

// The canvas keeps its size: a larger picture is cut off at the right and bottom, a smaller one
// leaves white. The result counts as committed and cannot be undone.
void Canvas::loadPicture(const QImage& picture)
{
    if (m_drawn.isNull())
        return;
    m_drawn.fill(Qt::white);
    {
        QPainter painter(&m_drawn);
        painter.drawImage(QPoint(0, 0), picture);
    }
    m_committed = m_drawn.copy();
    restartHistory();
    markChanged();
}

void Canvas::dot(QPointF p, QRgb color)
{
    const double x = std::nearbyint(p.x());
    const double y = std::nearbyint(p.y());
    // Tested as doubles, before the casts, because converting NaN or a huge value to int is
    // undefined. An empty canvas fails the test too, so scanLine() is not reached.
    if (!(x >= 0 && x < width() && y >= 0 && y < height()))
        return;
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    // RGB32 pixels need an alpha byte of 0xff, whatever the caller's colour holds.
    reinterpret_cast<QRgb*>(m_drawn.scanLine(iy))[ix] = color | 0xff000000u;
    markChanged(QRect(ix, iy, 1, 1));
}

QPen Canvas::pen(const QColor& color) const
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine};
    const int width = std::max(1, m_lineWidth);
    const Qt::PenStyle style =
        m_lineStyle >= 0 && m_lineStyle < 5 ? kStyles[m_lineStyle] : Qt::SolidLine;
    // A one-pixel line leaves out its end point, so that joined segments meet without overlap.
    QPen pen(color, width, style, width > 1 ? Qt::RoundCap : Qt::FlatCap, Qt::RoundJoin);
    return pen;
}

// The margin covers the pen's width: a width of 5 grows the bounds by 6 on each side. It also
// keeps a horizontal line or a single point from being an empty area, which markChanged() would
// take for the whole canvas.
void Canvas::changedAround(const QRectF& bounds)
{
    const int grow = std::max(1, m_lineWidth) + 1;
    markChanged(bounds.normalized().toAlignedRect().adjusted(-grow, -grow, grow, grow));
}

void Canvas::line(QPointF from, QPointF to, const QColor& color)
{
    // The position moves even if there is no image, and print() starts from it.
    m_current = to;
    if (m_drawn.isNull())
        return;
    QPainter painter(&m_drawn);
    painter.setPen(pen(color));
    painter.drawLine(from, to);
    changedAround(QRectF(from, to));
}

void Canvas::box(QPointF a, QPointF b, const QColor& color)
{
    if (m_drawn.isNull())
        return;
    const QRectF r = QRectF(a, b).normalized();
    QPainter painter(&m_drawn);
    QPen p = pen(color);
    // Overrides the round join of pen() to keep the corners square.
    p.setJoinStyle(Qt::MiterJoin);
    painter.setPen(p);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    // Its four sides, not all within.
    changedAround(QRectF(r.topLeft(), r.topRight()));
    changedAround(QRectF(r.bottomLeft(), r.bottomRight()));
    changedAround(QRectF(r.topLeft(), r.bottomLeft()));
    changedAround(QRectF(r.topRight(), r.bottomRight()));
}

void Canvas::circle(QPointF centre, double radius, const QColor& color)
{
    if (m_drawn.isNull() || !(radius >= 0))
        return;
    QPainter painter(&m_drawn);
    painter.setPen(pen(color));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, radius, radius);
    changedAround(QRectF(centre - QPointF(radius, radius), centre + QPointF(radius, radius)));
}

void Canvas::wideDot(QPointF p, const QColor& color)
{
    const int width = std::max(1, m_lineWidth);
    if (width == 1) {
        dot(p, color.rgb());
        return;
    }
    if (m_drawn.isNull())
        return;
    QPainter painter(&m_drawn);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(p, width / 2.0, width / 2.0);
    changedAround(QRectF(p, p));
}

void Canvas::whiteRect(const QRect& area)
{
    const QRect r = area.normalized() & rect();
    if (r.isEmpty())
        return;
    QPainter painter(&m_drawn);
    painter.fillRect(r, Qt::white);
    markChanged(r);
}

// The current position is the top left of the text, while drawText() wants the baseline, hence the
// added ascent. The position moves right by the text's advance even without an image, so
// successive calls continue on one line.
void Canvas::print(const QString& text)
{
    // Measured on the image, whose resolution the text is drawn at.
    const QFontMetricsF metrics =
        m_drawn.isNull() ? QFontMetricsF(m_font) : QFontMetricsF(m_font, &m_drawn);
    const QPointF at = m_current;
    m_current.rx() += metrics.horizontalAdvance(text);
    if (m_drawn.isNull() || text.isEmpty())
        return;
    QPainter painter(&m_drawn);
    painter.setFont(m_font);
    painter.setPen(m_foreColor);
    painter.drawText(at + QPointF(0, metrics.ascent()), text);
    markChanged(QRectF(at, QSizeF(metrics.horizontalAdvance(text), metrics.height()))
                    .toAlignedRect()
                    .adjusted(-2, -2, 2, 2));
}

void Canvas::DrawGrid(float off, float ste, float grids)
{
    if (PaintSquareGrid(m_drawn, off, ste, grids))
        markChanged();
}

void Canvas::DrawOctGrid(float off, float ste, float grids)
{
    if (PaintOctGrid(m_drawn, off, ste, grids))
        markChanged();
}

void Canvas::stampMasked(QPoint at, const QImage& mask, const QImage& image, QSize size)
{
    TransferMasked(m_drawn, at, mask, image, size);
    markChanged(QRect(at, size));
}

void Canvas::stampCopy(QPoint at, const QImage& picture, QSize size)
{
    BlockTransfer(m_drawn, at, picture, size, RasterOp::SourceCopy);
    markChanged(QRect(at, size));
}

// An empty area stands for the whole canvas. An area wholly outside is not empty itself, so it is
// reported as an empty intersection.
void Canvas::markChanged(const QRect& area)
{
    emit changed(area.isEmpty() ? rect() : area & rect());
}

// The limit belongs to QImageReader as a whole and so applies to every image read in the process.
void AllowCanvasSizedPictures()
{
    QImageReader::setAllocationLimit(Canvas::kMaxImageMegabytes);
}

} // namespace orvane
