#pragma once

#include "vtt/tabletop_tiles.h"

#include <QImage>
#include <QRect>

#include <vector>

namespace orvane {

/** A tile found stamped on a map. */
struct TileMatch
{
    int tile = 0;     ///< index into TabletopTileSet::tiles
    int templ = 0;    ///< index into TabletopTileSet::templates
    QRect rect;       ///< where it lies, in map pixels
};

/**
 * Every place of map where a template's opaque pixels all lie exactly as stamped, in the
 * order of the map's rows. Each template is looked for only where a distinctive block of four
 * by four of its opaque pixels occurs (found through a hash of every such block of the map),
 * then checked pixel for pixel; templates without a fully opaque block of that size are not
 * looked for. One place found by several templates of one tile counts once.
 */
std::vector<TileMatch> FindStampedTiles(const QImage& map, const TabletopTileSet& set);

} // namespace orvane
