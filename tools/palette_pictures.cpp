/*
 * Paints button and line sample pictures in code, each on a transparent image from BlankPicture
 * and laid out from the requested size. Lettering is fitted by measuring and shrinking before it
 * is drawn; the fixed pictures use integer fractions of the width and height.
 */
#include "tools/palette_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

namespace orvane {

QImage BlankPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so without this fill the parts left unpainted would
    // show garbage.
    image.fill(Qt::transparent);
    return image;
}

QImage LetteringPicture(const QString& lettering, QSize size)
{
    QImage image = BlankPicture(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QStringList lines = lettering.split(QLatin1Char(' '));
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    // One word gets a pixel more than several: at a height of 24 that is 9 against 8.
    font.setPixelSize(lines.size() > 1 ? size.height() / 3 : size.height() / 3 + 1);
    // The widest word must fit the button: narrower letters first, then smaller ones.
    const auto widest = [&lines](const QFont& f) {
        const QFontMetrics m(f);
        int w = 0;
        for (const QString& l : lines)
            w = std::max(w, m.horizontalAdvance(l));
        return w;
    };
    // Measures again after each change, with one pixel kept free on either side. If the text is
    // still too wide when nothing is left to reduce, the break ends the loop and the lettering is
    // drawn too wide.
    while (widest(font) > size.width() - 2) {
        if (font.stretch() > 70)
            font.setStretch(std::max(70, (font.stretch() == 0 ? 100 : font.stretch()) - 10));
        else if (font.pixelSize() > 5)
            font.setPixelSize(font.pixelSize() - 1);
        else
            break;
    }
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, lines.join(QLatin1Char('\n')));
    return image;
}

QImage PaletteButtonPicture(PalettePicture picture, QSize size)
{
    QImage image = BlankPicture(size);
    QPainter p(&image);
    const int w = size.width();
    const int h = size.height();
    p.setPen(QPen(Qt::black, 1));
    switch (picture) {
    case PalettePicture::TableGrid: {
        const QRect r(3, 4, w - 7, h - 9);
        p.fillRect(r, Qt::white);
        p.fillRect(QRect(r.left(), r.top(), r.width(), r.height() / 4), QColor(192, 192, 192));
        p.drawRect(r);
        // Multiplying before dividing spreads the remainder over the rows. At a height of 32, r is
        // 23 high and the lines fall 5, 11 and 17 below its top; dividing first would give 5, 10
        // and 15 and a last row of 8.
        for (int i = 1; i < 4; ++i)
            p.drawLine(r.left(), r.top() + i * r.height() / 4, r.right(),
                       r.top() + i * r.height() / 4);
        for (int i = 1; i < 3; ++i)
            p.drawLine(r.left() + i * r.width() / 3, r.top(), r.left() + i * r.width() / 3,
                       r.bottom());
        break;
    }
    case PalettePicture::Calculator: {
        const QRect body(w / 5, 2, w * 3 / 5, h - 4);
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(body);
        p.fillRect(QRect(body.left() + 2, body.top() + 2, body.width() - 3, h / 5),
                   QColor(200, 255, 200));
        // In a 32 x 32 picture the body is 19 x 28, so a key's pitch is 5 x 4; painting it one
        // pixel smaller each way, 4 x 3, leaves the gaps between keys.
        const int keyW = (body.width() - 4) / 3;
        const int keyH = (body.height() - h / 5 - 6) / 4;
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 3; ++col)
                p.fillRect(QRect(body.left() + 2 + col * keyW, body.top() + h / 5 + 4 + row * keyH,
                                 keyW - 1, keyH - 1),
                           Qt::black);
        }
        break;
    }
    }
    return image;
}

QImage SampleLinePicture(int width, int style, QSize size)
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine};
    QImage image = BlankPicture(size);
    QPainter p(&image);
    // Out-of-range input is clamped: style 7 draws as 4, and width 0 as 1. Flat caps keep a thick
    // line from reaching past its end points into the 2-pixel margins.
    QPen pen(Qt::black, std::max(1, width), kStyles[std::clamp(style, 0, 4)], Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(2, size.height() / 2.0), QPointF(size.width() - 2, size.height() / 2.0));
    return image;
}

} // namespace orvane
