/*
 * Turns picture numbers into images read from numbered files, and builds a catalogue item's
 * picture and mask from such numbers. paint() loads the file anew on each call and returns false
 * when load() gives a null image.
 */
#include "tools/tile_provider.h"

#include "common/outside_file.h"
#include "common/settings.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace orvane {

namespace {

/** The largest tile at 4 bytes a pixel and a megabyte for headers. */
constexpr qint64 kMaxTileFileBytes = 4 * qint64(kMaxTileSide) * kMaxTileSide + (1 << 20);

} // namespace

QString TileProvider::baseName(int number)
{
    return QStringLiteral("tiles/%1").arg(number);
}

QImage TileProvider::load(int number) const
{
    const QString folder = m_folder.isEmpty() ? DataFolder() : m_folder;
    for (const char* ext : {".png", ".bmp"}) {
        const QString path = QDir(folder).filePath(baseName(number) + QLatin1String(ext));
        QFile file;
        // Only a file that can't be opened or is too long moves the search on from .png to .bmp.
        if (OpenRegularFile(path, &file) != FileRead::Ok || file.size() > kMaxTileFileBytes)
            continue;
        QImageReader reader(&file, PictureFormatHint(path));
        // The header's size is checked before anything is decoded, so a file that claims a
        // huge picture costs nothing.
        const QSize size = reader.size();
        // From here on a bad file ends the search, so a damaged .png is not replaced by a .bmp of
        // the same number.
        if (!size.isValid() || size.width() > kMaxTileSide || size.height() > kMaxTileSide)
            return {};
        QImage image = reader.read();
        if (image.isNull() || image.width() > kMaxTileSide || image.height() > kMaxTileSide)
            return {};
        return image.convertToFormat(QImage::Format_RGB32);
    }
    return {};
}

bool TileProvider::paint(QPaintDevice& device, int number)
{
    const QImage image = load(number);
    if (image.isNull())
        return false;
    QPainter painter(&device);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
    return true;
}

TilePictures DrawTile(const ItemRecord& r, int n, bool blackAndWhite)
{
    TilePictures tile;
    if (!r.drawable())
        return tile;
    tile.image = QImage(r.size(), QImage::Format_RGB32);
    tile.mask = QImage(r.size(), QImage::Format_RGB32);
    // Both pictures are dropped if either could not be allocated, so a caller never gets one
    // without the other.
    if (tile.image.isNull() || tile.mask.isNull())
        return {};
    tile.image.fill(Qt::black);
    tile.mask.fill(Qt::white);
    // Item 5 draws picture 5, or 205 in black and white, with mask 305.
    cmonster(tile.image, blackAndWhite ? BlackAndWhitePictureNumber(n) : ColourPictureNumber(n));
    cmonster(tile.mask, MaskPictureNumber(n));
    return tile;
}

} // namespace orvane
