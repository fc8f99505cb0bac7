#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class QPainter;

namespace tilegen {

/** Colours of one variant: the colour set, or black line art on white. */
struct Ink
{
    bool mono = false;
    QColor line = Qt::black;
    /** A surface colour: itself in colour, white in black and white. */
    QColor fill(QColor c) const { return mono ? QColor(Qt::white) : c; }
    /** A dark surface (a hole, a gap): itself in colour, black in black and white. */
    QColor dark(QColor c) const { return mono ? QColor(Qt::black) : c; }
};

using DrawTile = void (*)(QPainter&, const Ink&, int w, int h);

/** One symbol of the shipped tile set. */
struct TileArt
{
    QString code;
    QString name;
    QSize size;
    DrawTile draw;
};

/** Every symbol, in catalogue order (item 1 first). */
const QList<TileArt>& TileSet();

/** The symbol drawn on a transparent ARGB image: what it covers is opaque. */
QImage Render(const TileArt& art, bool mono);

/** The start-up picture: a small map with a title band. */
QImage StartupPicture();

} // namespace tilegen
