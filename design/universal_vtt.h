#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>

namespace orvane {

/**
 * A map as a virtual tabletop takes it: a picture that starts on a line of the map's grid, and
 * the grid's cell in whole pixels. The picture is the map with a white margin above and to the
 * left up to the grid line before its first, so what is drawn keeps its place on the grid and
 * nothing of it is cut.
 */
struct TabletopMap
{
    QImage picture;
    int pixelsPerGrid = 0;
    QPoint shift; ///< where the map's pixel (0, 0) lies on picture: the margin
};

/**
 * The map lined up with its grid of cells of pixelsPerGrid (above 0) whose lines lie at offset
 * pixels and every cell after it on each axis, as the grid offset setting places them. A null
 * picture when the margin would make it larger than the largest canvas.
 */
TabletopMap LineUpWithGrid(const QImage& map, int pixelsPerGrid, int offset);

/** The picture as the bytes of a PNG file. */
QByteArray PngBytes(const QImage& picture);

/**
 * The Universal VTT file (format 0.3, JSON) of map: its size in cells, the cell in pixels and
 * the picture as PNG; no walls, doors or lights yet, so those lists are empty and the map is
 * lit throughout.
 */
QByteArray UniversalVttBytes(const TabletopMap& map);

} // namespace orvane
