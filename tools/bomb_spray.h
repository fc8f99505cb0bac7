#pragma once

#include <QList>
#include <QPoint>
#include <QSize>

#include <functional>

namespace orvane {

/** One dot of the bomb: where it goes and its standard colour number, or -1 for the fill colour. */
struct BombDot
{
    QPoint pos;
    int colorIndex = -1;
    bool operator==(const BombDot&) const = default;
};

/** A uniform random number in [0, 1). */
using UniformSource = std::function<double()>;

/** The program's uniform source for the bomb. */
UniformSource BombRandom();

/**
 * The dots of one bomb at centre: radius + 1 pairs, pair k at an angle of pi / 2 for k = 0 and
 * u * radius otherwise, at a distance of u * radius rounded; each pair is the two points
 * centre + d and centre - d. With randomColors a pair takes standard colour u * 14 + 1 rounded
 * (1 to 15), else the fill colour. Each u is a fresh draw, in that order; roundings go to the
 * nearest integer, halves to even. A negative radius gives no dots.
 */
QList<BombDot> BombSpray(QPoint centre, int radius, bool randomColors,
                         const UniformSource& uniform);

/**
 * The first of dots worth painting as dots of diameter width on a canvas of size: a dot that
 * covers the whole canvas hides every dot before it. 0 when none does.
 */
qsizetype FirstVisibleDot(const QList<BombDot>& dots, int width, QSize canvas);

} // namespace orvane
