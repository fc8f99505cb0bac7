#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <vector>

namespace orvane {

/** What a stamped library tile is to a tabletop. */
enum class TileRole
{
    Furniture,  ///< neither wall nor door nor light: its lines are no wall
    Wall,       ///< its whole opaque shape is a wall
    Door,       ///< a closed portal
    SecretDoor, ///< a closed portal that an export may leave out
    OpenPortal, ///< an opening that is no door (archway, trapdoor)
    Light,
};

/** One catalogue item as the export knows it. */
struct TabletopTile
{
    int item = 0; ///< catalogue record number, from 1
    QString name; ///< without its trailing blanks
    TileRole role = TileRole::Furniture;
    QSize size;
    double lightRange = 0; ///< grid cells, for lights
    QString lightColour;   ///< "aarrggbb", for lights
};

/** Where a turned tile's pixel (x, y) of the unturned tile goes: quarter turns clockwise of the
 * tile first mirrored left to right when mirrored is set, as Rotate and Mirror Image turn a stamp. */
struct TileOrientation
{
    int quarterTurns = 0;
    bool mirrored = false;
    /** The direction the unturned tile's x axis points to once turned, in radians, clockwise
     * from the picture's x axis (y grows downwards). */
    double rotation() const;
};

/** One orientation of one variant (colour or black and white) of a tile, as it lies stamped. */
struct TileTemplate
{
    int tile = 0; ///< index into TabletopTileSet::tiles
    TileOrientation orientation;
    QSize size;
    /** Every opaque pixel: its place in the template and its colour (RGB, no alpha). */
    struct Pixel
    {
        int x, y;
        quint32 rgb;
    };
    std::vector<Pixel> opaque;
    QImage image; ///< RGB32, the stamped colours where opaque
    QImage mask;  ///< RGB32, black where opaque
};

/** The tile set a map is searched for, every tile in its eight orientations and two variants. */
struct TabletopTileSet
{
    QList<TabletopTile> tiles;
    std::vector<TileTemplate> templates;
};

/**
 * The role, light range and colour of the item named name (trailing blanks ignored); tiles of
 * names the table does not know are furniture.
 */
TabletopTile TileRoleOf(const QString& name);

/**
 * The tile set of the catalogue item.dat and the images tiles/ in folder, as the graphics
 * provider paints them: for item n the colour image n, the black-and-white image n + 200 and
 * the mask n + 300. Items whose pictures are missing or whose size cannot be drawn are left
 * out; a folder without a catalogue gives an empty set.
 */
TabletopTileSet LoadTabletopTiles(const QString& folder);

/**
 * The templates of one tile given its image and mask at the catalogue size: each distinct
 * orientation once (a symmetric tile has fewer than eight).
 */
std::vector<TileTemplate> TileTemplates(int tile, const QImage& image, const QImage& mask);

/** The folder the tiles are read from: dataFolder when it holds a catalogue, else the data
 * the program ships. */
QString TabletopTileFolder(const QString& dataFolder);

} // namespace orvane
