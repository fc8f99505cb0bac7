#include "tools/bomb_spray.h"

#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace orvane {

UniformSource BombRandom()
{
    // Seeded by the system once: each dot stays uniform, as re-seeding from the clock intends.
    return [] { return QRandomGenerator::global()->generateDouble(); };
}

QList<BombDot> BombSpray(QPoint centre, int radius, bool randomColors, const UniformSource& uniform)
{
    QList<BombDot> dots;
    if (radius < 0)
        return dots;
    dots.reserve(2 * (radius + 1));
    const double n = radius;
    for (int k = 0; k <= radius; ++k) {
        const double a = k == 0 ? std::numbers::pi / 2 : uniform() * n;
        const double r = std::nearbyint(uniform() * n);
        const int dx = static_cast<int>(std::nearbyint(r * std::cos(a + 16)));
        const int dy = static_cast<int>(std::nearbyint(r * std::sin(a + 16)));
        const int color = randomColors ? static_cast<int>(std::nearbyint(uniform() * 14 + 1)) : -1;
        dots.append({centre + QPoint(dx, dy), color});
        dots.append({centre - QPoint(dx, dy), color});
    }
    return dots;
}

} // namespace orvane
