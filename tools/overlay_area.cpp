#include "tools/overlay_area.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvane {

namespace {

/** Pieces of a line or a circle are at most this long, so a slanting one gives thin boxes. */
constexpr double kPiece = 16;
constexpr int kMostPieces = 1024;

/** How far around its geometry a pen may paint: half its width, its square caps and the pixel
 * a one-pixel pen rounds to. */
int margin(int penWidth)
{
    return std::max(1, penWidth) + 2;
}

QRect grown(const QRectF& r, double by)
{
    const int m = static_cast<int>(std::ceil(by));
    return r.normalized().toAlignedRect().adjusted(-m, -m, m + 1, m + 1);
}

int piecesFor(double length)
{
    return std::clamp(static_cast<int>(std::ceil(length / kPiece)), 1, kMostPieces);
}

} // namespace

QRegion OutlineArea(const QRectF& box, int penWidth)
{
    const int m = margin(penWidth);
    const QRect edge = box.normalized().toAlignedRect();
    const QRect outer = edge.adjusted(-m, -m, m + 1, m + 1);
    const QRect inner = edge.adjusted(m + 1, m + 1, -m - 1, -m - 1);
    return inner.isValid() ? QRegion(outer) - QRegion(inner) : QRegion(outer);
}

QRegion LineArea(QPointF a, QPointF b, int penWidth)
{
    const int m = margin(penWidth);
    const QPointF d = b - a;
    const int n = piecesFor(std::hypot(d.x(), d.y()));
    QRegion area;
    for (int i = 0; i < n; ++i)
        area += grown(QRectF(a + d * (double(i) / n), a + d * (double(i + 1) / n)), m);
    return area;
}

QRegion CircleArea(QPointF centre, double radius, int penWidth)
{
    if (!(radius >= 0))
        return {};
    const int n = std::max(8, piecesFor(2 * std::numbers::pi * radius));
    // A piece's chord lies this far inside its arc at most.
    const double sagitta = radius * (1 - std::cos(std::numbers::pi / n));
    const double m = margin(penWidth) + sagitta;
    QRegion area;
    QPointF from = centre + QPointF(radius, 0);
    for (int i = 1; i <= n; ++i) {
        const double angle = 2 * std::numbers::pi * i / n;
        const QPointF to = centre + radius * QPointF(std::cos(angle), std::sin(angle));
        area += grown(QRectF(from, to), m);
        from = to;
    }
    return area;
}

} // namespace orvane
