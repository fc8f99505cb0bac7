/*
 * Turns a drawn map into walls, portals and lights, and can draw them over a picture as a check.
 * The stamped tiles are found first, since they give the portals and lights directly and also
 * decide which dark pixels may count as walls. The walls are then traced from a mask that is
 * changed in a fixed order: tiles out, hatching out, wall tiles and bridges in.
 */
#include "vtt/tabletop_features.h"

#include "vtt/tile_matcher.h"
#include "vtt/wall_tracer.h"

#include <QPainter>

#include <cmath>

namespace orvane {

namespace {

const QColor kWallColour(230, 30, 30);
const QColor kClosedDoorColour(20, 90, 255);
const QColor kOpeningColour(0, 170, 70);
const QColor kLightColour(255, 150, 0);

// Answers for portals and lights only. A wall tile gives false here because it goes into the wall
// mask instead. Secret doors need both switches.
bool exported(TileRole role, const TabletopOptions& o)
{
    switch (role) {
    case TileRole::Door:
    case TileRole::OpenPortal:
        return o.doors;
    case TileRole::SecretDoor:
        return o.doors && o.secretDoors;
    case TileRole::Light:
        return o.lights;
    default:
        return false;
    }
}

bool isPortal(TileRole role)
{
    return role == TileRole::Door || role == TileRole::SecretDoor || role == TileRole::OpenPortal;
}

TabletopPortal portalOf(const TabletopTile& tile, const TileTemplate& t, const TileMatch& m,
                        int index)
{
    TabletopPortal p;
    p.tile = index;
    // Taken from a QRectF to keep the half pixel: a rect at x = 10 with width 5 has its centre at
    // 12.5, where QRect::center would give 12.
    p.centre = QRectF(m.rect).center();
    p.rotation = t.orientation.rotation();
    // Half the tile's length along its own x axis, from the size before turning. With a width of
    // 40 and a rotation of pi/2 this is (0, 20) once rounded, so the bounds lie 20 pixels above
    // and below the centre.
    const QPointF half = QPointF(std::cos(p.rotation), std::sin(p.rotation)) *
                         (tile.size.width() / 2.0);
    // Exact for the four quarter turns: no 1e-16 where a whole number belongs.
    const QPointF along(std::round(half.x() * 1e6) / 1e6, std::round(half.y() * 1e6) / 1e6);
    p.bounds[0] = p.centre - along;
    p.bounds[1] = p.centre + along;
    p.closed = tile.role != TileRole::OpenPortal;
    return p;
}

QPolygonF shifted(const QPolygonF& polygon, QPoint shift)
{
    return polygon.translated(shift);
}

} // namespace

TabletopFeatures FindTabletopFeatures(const QImage& map, const TabletopTileSet& set,
                                      const TabletopOptions& options)
{
    TabletopFeatures out;
    // Nothing is wanted, so the search for tiles is spared. With walls alone it still has to run,
    // because the mask depends on the matches.
    if (!options.walls && !options.doors && !options.lights)
        return out;
    const std::vector<TileMatch> matches = FindStampedTiles(map, set);
    for (const TileMatch& m : matches) {
        const TabletopTile& tile = set.tiles[m.tile];
        if (!exported(tile.role, options))
            continue;
        // The template gives the orientation in which the tile was found, the tile its role and
        // unturned size.
        if (isPortal(tile.role))
            out.portals.append(portalOf(tile, set.templates[size_t(m.templ)], m, m.tile));
        else
            out.lights.append({QRectF(m.rect).center(), tile.lightRange, tile.lightColour, m.tile});
    }
    if (!options.walls)
        return out;

    WallMask mask = DarkPixels(map);
    // A tile's own lines are no walls; what it covers is judged below. A door opens its whole
    // place, what shows through an archway included.
    for (const TileMatch& m : matches) {
        const TileRole role = set.tiles[m.tile].role;
        if (isPortal(role) && exported(role, options)) {
            // QRect's right and bottom are the last pixels inside, hence the <= in both loops.
            for (int y = m.rect.top(); y <= m.rect.bottom(); ++y)
                for (int x = m.rect.left(); x <= m.rect.right(); ++x)
                    mask.set(x, y, false);
            continue;
        }
        // Only opaque pixels are taken out; map lines that show through the rest of the tile stay
        // in the mask.
        for (const TileTemplate::Pixel& p : set.templates[size_t(m.templ)].opaque)
            mask.set(m.rect.x() + p.x, m.rect.y() + p.y, false);
    }
    // Runs while the wall tiles are out of the mask, so their pixels cannot be cleared as
    // hatching.
    ClearHatching(mask);
    // A second pass, because it needs every tile to be cleared already: in a single one, a later
    // tile that overlaps a wall tile would cut into the pixels just put back. An exported portal
    // matches neither branch, so its gap stays open.
    for (const TileMatch& m : matches) {
        const TileRole role = set.tiles[m.tile].role;
        if (role == TileRole::Wall) {
            for (const TileTemplate::Pixel& p : set.templates[size_t(m.templ)].opaque)
                mask.set(m.rect.x() + p.x, m.rect.y() + p.y, true);
        } else if (!isPortal(role) || !exported(role, options)) {
            BridgeAcross(mask, m.rect);
        }
    }
    out.walls = TraceWalls(mask);
    return out;
}

// The shift is added to map coordinates, for a picture whose origin is not the map's. The picture
// is painted on in place.
void DrawTabletopFeatures(QImage& picture, const TabletopFeatures& features, int pixelsPerGrid,
                          QPoint shift)
{
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kWallColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPolygonF& wall : features.walls)
        p.drawPolyline(shifted(wall, shift));
    for (const TabletopPortal& portal : features.portals) {
        const QColor colour = portal.closed ? kClosedDoorColour : kOpeningColour;
        // Flat caps end the line at the bounds, so its length on the picture is that of the
        // opening.
        p.setPen(QPen(colour, 4, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(portal.bounds[0] + shift, portal.bounds[1] + shift);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(portal.centre + shift, 3, 3);
        p.setBrush(Qt::NoBrush);
    }
    for (const TabletopLight& light : features.lights) {
        p.setPen(Qt::NoPen);
        p.setBrush(kLightColour);
        p.drawEllipse(light.centre + shift, 4, 4);
        // Without this the circle of the reach would be filled and cover the map.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kLightColour, 1.5, Qt::DashLine));
        // The range is in cells: 4 cells of 20 pixels give a radius of 80 pixels.
        const double reach = light.range * pixelsPerGrid;
        p.drawEllipse(light.centre + shift, reach, reach);
    }
}

} // namespace orvane
