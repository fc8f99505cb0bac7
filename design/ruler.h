#pragma once

#include <QImage>
#include <Qt>

namespace orvane {

/** Tick lengths of a ruler of the given thickness, in pixels from the edge facing the canvas. */
struct RulerTicks
{
    int inch, half, quarter, eighth;
    static RulerTicks forThickness(int thickness);
};

/**
 * A graduated ruler strip at 96 pixels per inch: a baseline along the edge that faces the
 * canvas (the bottom of a horizontal strip, the right of a vertical one), ticks from it every
 * eighth of an inch starting at pixel origin (longer at quarters, halves and whole inches), and
 * each whole inch numbered. length runs along the strip, thickness across it.
 */
QImage DrawRuler(Qt::Orientation orientation, int length, int thickness, int origin);

} // namespace orvane
