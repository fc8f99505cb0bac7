#include "design/ruler.h"

#include "design/canvas.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace orvane {

namespace {

constexpr int kEighth = Canvas::kPixelsPerInch / 8;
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

QImage DrawRuler(Qt::Orientation orientation, int length, int thickness, int origin)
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
    // A strip along the edge facing the canvas, as long as `along` and as thick as `across`.
    const auto edgeRect = [&](int pos, int along, int across) {
        return horizontal ? QRect(pos, thickness - across, along, across)
                          : QRect(thickness - across, pos, across, along);
    };
    painter.fillRect(edgeRect(0, length, 1), Qt::black);

    const RulerTicks ticks = RulerTicks::forThickness(thickness);
    QFont font;
    font.setPixelSize(std::max(1, thickness - ticks.eighth - kOuterMargin - 1));
    painter.setFont(font);
    painter.setPen(Qt::black);
    for (int e = 0; origin + e * kEighth < length; ++e) {
        const int pos = origin + e * kEighth;
        if (pos >= 0)
            painter.fillRect(edgeRect(pos, 1, tickLength(ticks, e)), Qt::black);
        if (e % 8 != 0)
            continue;
        // The number sits beside its tick, clear of the outer edge that the window cuts off.
        const QString number = QString::number(e / 8);
        const QRect box = horizontal ? QRect(pos + 2, kOuterMargin, kEighth * 4, thickness)
                                     : QRect(kOuterMargin, pos + 1, thickness, kEighth * 4);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, number);
    }
    return image;
}

} // namespace orvane
