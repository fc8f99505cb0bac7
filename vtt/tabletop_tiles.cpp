/*
 * Prepares the tiles that are searched for on a map. A catalogue record gets its role from its
 * name, its pictures are painted, and each picture is turned and mirrored into templates that list
 * the opaque pixels. Templates refer to their tile by its index in the set, so tiles and templates
 * have to be added in step. The orientation kept in a template later gives a door its rotation.
 */
#include "vtt/tabletop_tiles.h"

#include "common/program_paths.h"
#include "tools/item_catalogue.h"
#include "tools/tile_provider.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Light of each fire: its reach in grid cells and its colour (alpha, red, green, blue).
constexpr double kTorchRange = 4;
const QString kTorchColour = QStringLiteral("ffffb35c");
constexpr double kBrazierRange = 6;
const QString kBrazierColour = QStringLiteral("ffff9a3c");
constexpr double kCampfireRange = 8;
const QString kCampfireColour = QStringLiteral("ffff8a2a");

struct KnownTile
{
    const char* name;
    TileRole role;
    double range = 0;
    // Null for a tile that gives no light; TileRoleOf then leaves the tile's colour at its
    // default.
    const QString* colour = nullptr;
};

// Names are compared whole and with case, so "Wall" does not catch "Wall Corner", and a name not
// listed keeps the default role.
const KnownTile kKnownTiles[] = {
    {"Door", TileRole::Door},
    {"Double Door", TileRole::Door},
    {"Locked Door", TileRole::Door},
    {"Portcullis", TileRole::Door},
    {"Secret Door", TileRole::SecretDoor},
    {"Archway", TileRole::OpenPortal},
    {"Trapdoor", TileRole::OpenPortal},
    {"Wall", TileRole::Wall},
    {"Wall Corner", TileRole::Wall},
    {"Wall T", TileRole::Wall},
    {"Wall End", TileRole::Wall},
    {"Torch", TileRole::Light, kTorchRange, &kTorchColour},
    {"Brazier", TileRole::Light, kBrazierRange, &kBrazierColour},
    {"Campfire", TileRole::Light, kCampfireRange, &kCampfireColour},
};

// Mirrors first and turns afterwards, the order TileOrientation::rotation counts on. An odd number
// of turns swaps width and height. The RGB32 format at the end lets TileTemplates read the lines
// as QRgb and compare images pixel by pixel.
QImage turned(const QImage& image, TileOrientation o)
{
    QImage out = o.mirrored ? image.mirrored(true, false) : image;
    for (int i = 0; i < o.quarterTurns; ++i)
        out = out.transformed(QTransform().rotate(90));
    return out.convertToFormat(QImage::Format_RGB32);
}

/** Picture number painted at the record's size over background, as DrawTile does. */
QImage painted(TileProvider& provider, int number, QSize size, Qt::GlobalColor background)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    // A null image tells the caller that the picture could not be painted.
    if (!provider.paint(image, number))
        return {};
    return image;
}

} // namespace

double TileOrientation::rotation() const
{
    // The x axis, mirrored, then turned clockwise a quarter at a time: (x, y) -> (-y, x).
    double x = mirrored ? -1 : 1;
    double y = 0;
    // One turn takes (1, 0) to (0, 1), which is pi/2, clockwise because y points down. Three turns
    // end at (0, -1), which gives -pi/2 and not 3 pi/2.
    for (int i = 0; i < quarterTurns; ++i) {
        const double t = x;
        x = -y;
        y = t;
    }
    return std::atan2(y, x);
}

TabletopTile TileRoleOf(const QString& name)
{
    TabletopTile tile;
    tile.name = name;
    // Trailing spaces would defeat the exact comparison below: "Door  " is looked up, and kept, as
    // "Door".
    while (tile.name.endsWith(QLatin1Char(' ')))
        tile.name.chop(1);
    for (const KnownTile& known : kKnownTiles) {
        if (tile.name != QLatin1String(known.name))
            continue;
        tile.role = known.role;
        tile.lightRange = known.range;
        if (known.colour)
            tile.lightColour = *known.colour;
    }
    return tile;
}

std::vector<TileTemplate> TileTemplates(int tile, const QImage& image, const QImage& mask)
{
    std::vector<TileTemplate> out;
    // Up to eight orientations, less those that look the same. A tile that is symmetric only from
    // left to right keeps four, as its mirrored forms repeat the plain ones. The plain forms come
    // first, so on a tie the unmirrored orientation with the fewest turns is kept.
    for (const bool mirrored : {false, true}) {
        for (int turns = 0; turns < 4; ++turns) {
            TileTemplate t;
            t.tile = tile;
            t.orientation = {turns, mirrored};
            t.image = turned(image, t.orientation);
            t.mask = turned(mask, t.orientation);
            t.size = t.image.size();
            const bool seen = std::any_of(out.begin(), out.end(), [&](const TileTemplate& o) {
                // The mask has to match as well: equal pictures with different masks have
                // different opaque pixels.
                return o.image == t.image && o.mask == t.mask;
            });
            if (seen)
                continue;
            for (int y = 0; y < t.size.height(); ++y) {
                // The mask is read at the image's coordinates, so both have to be passed in at the
                // same size.
                const auto* m = reinterpret_cast<const QRgb*>(t.mask.constScanLine(y));
                const auto* p = reinterpret_cast<const QRgb*>(t.image.constScanLine(y));
                for (int x = 0; x < t.size.width(); ++x)
                    if ((m[x] & 0xffffffu) == 0)
                        t.opaque.push_back({x, y, p[x] & 0xffffffu});
            }
            // A tile with nothing opaque leaves no trace to find.
            if (!t.opaque.empty())
                out.push_back(std::move(t));
        }
    }
    return out;
}

TabletopTileSet LoadTabletopTiles(const QString& folder)
{
    TabletopTileSet set;
    const QString catalogue = QDir(folder).filePath(QStringLiteral("item.dat"));
    // Without a catalogue the set stays empty, and no tile will be found on the map.
    if (!QFileInfo(catalogue).isFile())
        return set;
    const ItemCatalogue items(catalogue);
    TileProvider provider(folder);
    const int count = items.count();
    // Items are numbered from 1. One that cannot be read or drawn is skipped without ending the
    // loop.
    for (int n = 1; n <= count; ++n) {
        const std::optional<ItemRecord> record = items.read(n);
        if (!record || !record->drawable())
            continue;
        TabletopTile tile = TileRoleOf(record->name);
        tile.item = n;
        tile.size = record->size();
        // Painted over white because black in the mask means opaque: what the picture leaves
        // untouched then counts as transparent.
        const QImage mask = painted(provider, MaskPictureNumber(n), tile.size, Qt::white);
        if (mask.isNull())
            continue;
        // The place the tile will have once it is appended below. It holds because templates are
        // stored only after a picture was painted, and then the tile is always appended.
        const int index = int(set.tiles.size());
        bool any = false;
        for (const int number : {ColourPictureNumber(n), BlackAndWhitePictureNumber(n)}) {
            const QImage image = painted(provider, number, tile.size, Qt::black);
            if (image.isNull())
                continue;
            std::vector<TileTemplate> templates = TileTemplates(index, image, mask);
            for (TileTemplate& t : templates) {
                // The black-and-white variant of a tile drawn alike in both is there once.
                const bool seen = std::any_of(
                    set.templates.begin(), set.templates.end(), [&](const TileTemplate& o) {
                        // Compared within the same tile only; two items that look alike keep their
                        // own templates.
                        return o.tile == index && o.image == t.image && o.mask == t.mask;
                    });
                if (!seen)
                    set.templates.push_back(std::move(t));
            }
            any = true;
        }
        if (any)
            set.tiles.append(tile);
    }
    return set;
}

QString TabletopTileFolder(const QString& dataFolder)
{
    // The catalogue decides: a data folder without item.dat gives way to the shipped one as a
    // whole.
    if (QFileInfo(QDir(dataFolder).filePath(QStringLiteral("item.dat"))).isFile())
        return dataFolder;
    return ShippedDataDir();
}

} // namespace orvane
