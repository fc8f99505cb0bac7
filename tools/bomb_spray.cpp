/*
 * Computes the positions and colours of a spray without painting anything, and finds how many
 * leading dots a painter may skip. Randomness comes in as a function, so the same sequence of
 * draws gives the same dots.
 */
#include "tools/bomb_spray.h"

#include "common/random.h"

#include <cmath>
#include <numbers>

namespace orvane {

UniformSource BombRandom()
{
    // The clock is mixed into the program's generator once per bomb: each dot stays uniform.
    ReseedRandom();
    return [] {
        return RandomFraction();
    };
}

QList<BombDot> BombSpray(QPoint centre, int radius, bool randomColors, const UniformSource& uniform)
{
    QList<BombDot> dots;
    if (radius < 0)
        return dots;
    dots.reserve(2 * (radius + 1));
    const double n = radius;
    for (int k = 0; k <= radius; ++k) {
        // The first pair makes no draw for its angle, so it uses one draw fewer than the later
        // pairs.
        const double a = k == 0 ? std::numbers::pi / 2 : uniform() * n;
        const double r = std::nearbyint(uniform() * n);
        const int dx = static_cast<int>(std::nearbyint(r * std::cos(a + 16)));
        const int dy = static_cast<int>(std::nearbyint(r * std::sin(a + 16)));
        // A draw of 0 gives 1, 0.5 gives 8 and 0.99 gives 14.86, rounded to 15.
        const int color = randomColors ? static_cast<int>(std::nearbyint(uniform() * 14 + 1)) : -1;
        dots.append({centre + QPoint(dx, dy), color});
        dots.append({centre - QPoint(dx, dy), color});
    }
    return dots;
}

// For a dot at (50, 50) on a 100 by 100 canvas the farthest corner is hypot(50, 50), about 70.7,
// away; with the 1 added, width 144 covers the canvas and 143 does not.
qsizetype FirstVisibleDot(const QList<BombDot>& dots, int width, QSize canvas)
{
    const double radius = width / 2.0;
    const auto covers = [&](QPoint c) {
        // Every corner pixel within the dot: the whole canvas is.
        const double dx = std::max(std::abs(c.x()), std::abs(canvas.width() - 1 - c.x()));
        const double dy = std::max(std::abs(c.y()), std::abs(canvas.height() - 1 - c.y()));
        return std::hypot(dx, dy) + 1 <= radius;
    };
    for (qsizetype i = dots.size() - 1; i >= 0; --i) {
        if (covers(dots[i].pos))
            return i;
    }
    return 0;
}

} // namespace orvane
