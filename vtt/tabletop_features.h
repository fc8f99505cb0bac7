#pragma once

#include "vtt/tabletop_tiles.h"

#include <QImage>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>

namespace orvane {

/** Which of what is found goes into an export. */
struct TabletopOptions
{
    bool walls = true;
    bool doors = true;
    bool secretDoors = true; ///< with doors: secret doors too
    bool lights = true;
};

/** A door or an opening, in map pixels. */
struct TabletopPortal
{
    QPointF centre;
    QPointF bounds[2]; ///< the ends of the opening, across it
    double rotation = 0; ///< radians, clockwise, of the tile's length
    bool closed = true;
    int tile = 0; ///< index into TabletopTileSet::tiles
};

/** A light source, at map pixels. */
struct TabletopLight
{
    QPointF centre;
    double range = 0; ///< grid cells
    QString colour;   ///< "aarrggbb"
    int tile = 0;
};

/** What a map holds for a tabletop, in map pixels. */
struct TabletopFeatures
{
    QList<QPolygonF> walls;
    QList<TabletopPortal> portals;
    QList<TabletopLight> lights;
};

/**
 * Finds the walls, doors and lights of a drawn map. Doors and lights are the tiles of set
 * stamped on it (FindStampedTiles): a door's opaque pixels are cut out of the walls, so the door
 * is the opening; a door left out by options, a light or any other tile is bridged over where a
 * straight wall goes on at both sides of it; a wall tile is a wall as a whole. The walls are the
 * dark strokes of the rest (TraceWalls), once hatch fills are cleared.
 */
TabletopFeatures FindTabletopFeatures(const QImage& map, const TabletopTileSet& set,
                                      const TabletopOptions& options);

/** Draws features over picture, at shift from the map's pixels, in colours a user can tell
 * apart: walls red, closed doors blue, openings green, lights orange with their reach. */
void DrawTabletopFeatures(QImage& picture, const TabletopFeatures& features, int pixelsPerGrid,
                          QPoint shift = {});

} // namespace orvane
