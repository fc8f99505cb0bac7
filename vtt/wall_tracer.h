#pragma once

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRect>

#include <cstdint>
#include <vector>

namespace orvane {

/** A pixel counts as a stroke of a wall when its luminance (0 to 255) is below this. */
inline constexpr int kWallDarkness = 96;
/** Strokes whose connected shape spans fewer pixels than this on both axes are no walls (grid
 * dots, letters, bomb dots). */
inline constexpr int kMinWallExtent = 24;
/** How far, in pixels, a traced wall may leave the outline of its stroke when simplified. */
inline constexpr double kWallTolerance = 1.0;

/** One byte a pixel, 1 where the map is dark enough for a wall, row after row. */
struct WallMask
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;
    bool at(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && bits[size_t(y) * width + x];
    }
    void set(int x, int y, bool on)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            bits[size_t(y) * width + x] = on;
    }
};

/** The dark pixels of map (kWallDarkness). */
WallMask DarkPixels(const QImage& map);

/**
 * Clears the one-pixel lines of hatch fills: dark pixels on the lines the fill patterns draw
 * (every kHatchSpacing pixels from the canvas origin, across, down or diagonally), thin across
 * their line, with the line going on both ways and another such line kHatchSpacing away.
 */
void ClearHatching(WallMask& mask);

/**
 * Where a tile covered a wall that goes on at both sides of it: each row of area whose pixels
 * just left and right of it are dark becomes dark across, and so does each such column.
 */
void BridgeAcross(WallMask& mask, const QRect& area);

/**
 * The walls of mask: the outlines of its connected dark shapes (and of their holes) that span
 * kMinWallExtent pixels or more, each simplified to kWallTolerance, in map pixels at the
 * pixels' centres. A closed outline ends at its first point again; a stroke no wider than the
 * tolerance gives a plain line from end to end.
 */
QList<QPolygonF> TraceWalls(const WallMask& mask);

} // namespace orvane
