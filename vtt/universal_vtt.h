#pragma once

#include "vtt/tabletop_features.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>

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
 * The Universal VTT file (format 0.3, JSON) of map: its size in cells, the cell in pixels, the
 * walls (line_of_sight), doors (portals) and lights of features (found on the map before it was
 * lined up, in its pixels) in grid cells from the picture's top left, an environment whose
 * lighting is not baked into the picture, and the picture as PNG.
 */
QByteArray UniversalVttBytes(const TabletopMap& map, const TabletopFeatures& features = {});

/** The grid cell of an export from the grid step ste: a whole number of pixels from 1 to the
 * largest canvas side, or nothing. */
std::optional<int> TabletopGridCell(float ste);
/** The grid offset OFF in whole pixels, where the grid's dots lie: the nearest, halves to even. */
int TabletopGridOffset(float off);

/**
 * The whole export of map: lined up with its grid of cells of grid pixels at offset, with the
 * features found on it, as a Universal VTT file. False with error when the lined-up map would
 * be larger than the largest canvas.
 */
bool ExportTabletop(const QImage& map, const TabletopFeatures& features, int grid, int offset,
                    QByteArray* bytes, QString* error);

} // namespace orvane
