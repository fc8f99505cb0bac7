#include "design/ruler.h"

#include "design/canvas.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace orvane {

namespace {

constexpr int kEighthsPerInch = 8;
constexpr int kOuterMargin = 2;

int share(int thickness, double part)
{
    return std::max(1, static_cast<int>(thickness * part + 0.5));
}

int tickLength(const RulerTicks& ticks, int eighths)
{
    if (eighths % 8 == 0)
        return ticks.inch;
    if (eighths % 4 == 0)
        return ticks.half;
    if (eighths % 2 == 0)
        return ticks.quarter;
    return ticks.eighth;
}

} // namespace

RulerTicks RulerTicks::forThickness(int thickness)
{
    return {share(thickness, 0.7), share(thickness, 0.5), share(thickness, 0.35),
            share(thickness, 0.2)};
}

void PaintRuler(QPainter& painter, Qt::Orientation orientation, int length, int thickness,
                int origin, int zoom, int from, int to)
{
    const bool horizontal = orientation == Qt::Horizontal;
    from = std::max(from, 0);
    to = std::min(to, length);
    if (from >= to || thickness <= 0 || zoom <= 0)
        return;
    // A strip along the edge facing the canvas, as long as `along` and as thick as `across`.
    const auto edgeRect = [&](int pos, int along, int across) {
        return horizontal ? QRect(pos, thickness - across, along, across)
                          : QRect(thickness - across, pos, across, along);
    };
    painter.fillRect(edgeRect(from, to - from, 1), Qt::black);

    const RulerTicks ticks = RulerTicks::forThickness(thickness);
    QFont font;
    font.setPixelSize(std::max(1, thickness - ticks.eighth - kOuterMargin - 1));
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Pixels from one eighth of an inch to the next (whole at every zoom the view has).
    const int eighth = std::max(1, Canvas::kPixelsPerInch * zoom / (100 * kEighthsPerInch));
    // A number reaches half an inch (at 100 %) past its tick: start early enough to paint it.
    const int reach = std::max(Canvas::kPixelsPerInch / 2, eighth * kEighthsPerInch);
    const int first = std::max(0, (from - reach - origin) / eighth);
    // Zoomed far out the numbers would run into each other: every second inch has one.
    const int numberEvery = eighth * kEighthsPerInch < 32 ? 2 : 1;
    for (int e = first; origin + e * eighth < to; ++e) {
        const int pos = origin + e * eighth;
        if (pos >= from)
            painter.fillRect(edgeRect(pos, 1, tickLength(ticks, e)), Qt::black);
        if (e % (kEighthsPerInch * numberEvery) != 0)
            continue;
        // The number sits beside its tick, clear of the outer edge that the window cuts off.
        const QString number = QString::number(e / kEighthsPerInch);
        const int room = Canvas::kPixelsPerInch / 2;
        const QRect box = horizontal ? QRect(pos + 2, kOuterMargin, room, thickness)
                                     : QRect(kOuterMargin, pos + 1, thickness, room);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, number);
    }
}

QImage DrawRuler(Qt::Orientation orientation, int length, int thickness, int origin, int zoom)
{
    const bool horizontal = orientation == Qt::Horizontal;
    length = std::max(length, 0);
    thickness = std::max(thickness, 0);
    QImage image(horizontal ? QSize(length, thickness) : QSize(thickness, length),
                 QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintRuler(painter, orientation, length, thickness, origin, zoom, 0, length);
    return image;
}

} // namespace orvane
