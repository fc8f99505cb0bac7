#pragma once

#include "tools/graphics_provider.h"
#include "tools/item_catalogue.h"

#include <QImage>
#include <QString>

namespace orvane {

/**
 * The graphics provider of the shipped tile set: picture number n is the image file
 * "tiles/<n>.png" (or ".bmp") of a folder, the data folder unless another is given. A missing,
 * damaged or oversized file paints nothing.
 */
class TileProvider : public GraphicsProvider
{
public:
    /** Reads from folder; an empty folder means the data folder at each call. */
    explicit TileProvider(QString folder = {}) : m_folder(std::move(folder)) {}

    bool paint(QPaintDevice& device, int number) override;

    /** The picture's file, or a null image; never larger than kMaxTileSide on a side. */
    QImage load(int number) const;

    /** The file name of picture number inside a folder, without the extension. */
    static QString baseName(int number);

private:
    QString m_folder;
};

/** A library tile as the provider draws it for one catalogue record. */
struct TilePictures
{
    QImage image; ///< black where transparent
    QImage mask;  ///< black where opaque, white where transparent
};

/**
 * Draws item n of record r through cmonster: the image (n, or n + 200 in black and white) and
 * the mask (n + 300), each RGB32 of the record's size. A record whose size cannot be drawn gives
 * null pictures; a picture the provider lacks stays transparent (image black, mask white).
 */
TilePictures DrawTile(const ItemRecord& r, int n, bool blackAndWhite);

/** Picture numbers of item n: colour, black and white, mask. */
constexpr int ColourPictureNumber(int n)
{
    return n;
}
constexpr int BlackAndWhitePictureNumber(int n)
{
    return n + 200;
}
constexpr int MaskPictureNumber(int n)
{
    return n + 300;
}

} // namespace orvane
