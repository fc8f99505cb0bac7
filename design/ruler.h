#pragma once

#include <QImage>
#include <Qt>

class QPainter;

namespace orvane {

/** Tick lengths of a ruler of the given thickness, in pixels from the edge facing the canvas. */
struct RulerTicks
{
    int inch, half, quarter, eighth;
    static RulerTicks forThickness(int thickness);
};

/**
 * Paints the part from `from` to `to` (pixels along the strip) of a graduated ruler strip for a
 * canvas of 96 pixels per inch shown at zoom percent: a baseline along the edge that faces the
 * canvas (the bottom of a horizontal strip, the right of a vertical one), ticks from it every
 * eighth of an inch starting at pixel origin (longer at quarters, halves and whole inches), and
 * each whole inch numbered (every second one where an inch is shorter than 32 pixels). length runs along the strip, thickness across it; the painter's
 * origin is the strip's top left and what lies under the part is white already.
 */
void PaintRuler(QPainter& painter, Qt::Orientation orientation, int length, int thickness,
                int origin, int zoom, int from, int to);

/** The whole strip as a picture. */
QImage DrawRuler(Qt::Orientation orientation, int length, int thickness, int origin,
                 int zoom = 100);

} // namespace orvane
