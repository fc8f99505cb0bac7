/*
 * Rounds canvas positions to whole pixels: 2.5 becomes 2, 3.5 becomes 4.
 */
#include "tools/tool.h"

#include <cmath>

namespace orvane {

QPoint NearestPixel(QPointF p)
{
    return QPoint(static_cast<int>(std::nearbyint(p.x())), static_cast<int>(std::nearbyint(p.y())));
}

} // namespace orvane
