/*
 * Paints the program icon with vector calls, so each size is drawn afresh instead of being scaled
 * from one bitmap. Both public functions go through drawIcon.
 */
#include "app/app_icon.h"

#include <QPainter>
#include <QPixmap>

namespace orvane {

namespace {

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 32 by 32 grid; at size 48 the factor is 1.5, so pen widths grow
    // too.
    const qreal s = size / 32.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(60, 40, 20), 1.5));
    p.setBrush(QColor(240, 228, 196));
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    // Steps of 5 from 6 to 26 give 5 by 5 dots.
    for (int x = 6; x <= 26; x += 5) {
        for (int y = 6; y <= 26; y += 5)
            p.drawEllipse(QPointF(x, y), 0.7, 0.7);
    }
    // A room with a door gap and stairs.
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(8, 8), QPointF(24, 8));
    p.drawLine(QPointF(24, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 24), QPointF(8, 24));
    // The left wall is two lines; the door is the gap from y 13 to 19.
    p.drawLine(QPointF(8, 24), QPointF(8, 19));
    p.drawLine(QPointF(8, 13), QPointF(8, 8));
    p.setPen(QPen(QColor(120, 20, 20), 1.2));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(14 + i * 2.2, 12), QPointF(14 + i * 2.2, 20));
    return pixmap;
}

} // namespace

QImage AppIconImage(int size)
{
    return drawIcon(size).toImage();
}

QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128})
        icon.addPixmap(drawIcon(size));
    return icon;
}

} // namespace orvane
