// Any bytes as the graphics catalogue item.dat, and the same bytes as an item's image and mask
// files: no crash, no hang, no picture larger than a record may ask for, and every record reads
// back byte for byte.

#include "common/settings.h"
#include "tools/graphics_provider.h"
#include "tools/item_catalogue.h"
#include "tools/tile_provider.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

[[noreturn]] void fail()
{
    __builtin_trap();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail();
}

void checkTile(const orvane::ItemRecord& r, const orvane::TilePictures& tile)
{
    if (!r.drawable()) {
        if (!tile.image.isNull() || !tile.mask.isNull())
            fail();
        return;
    }
    if (tile.image.size() != r.size() || tile.mask.size() != r.size())
        fail();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static const QString tiles = folder.filePath(QStringLiteral("tiles"));
    static const bool made = QDir().mkpath(tiles);
    static orvane::TileProvider provider(folder.path() + QStringLiteral("/"));
    if (!made)
        fail();
    orvane::setGraphicsProvider(&provider);

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString catalogue = folder.filePath(QStringLiteral("item.dat"));
    writeFile(catalogue, bytes);
    // The images of items 1 and 2: the input itself as PNG and as bitmap files.
    writeFile(QDir(tiles).filePath(QStringLiteral("1.png")), bytes);
    writeFile(QDir(tiles).filePath(QStringLiteral("301.png")), bytes);
    writeFile(QDir(tiles).filePath(QStringLiteral("2.bmp")), bytes);
    writeFile(QDir(tiles).filePath(QStringLiteral("302.bmp")), bytes);

    const orvane::ItemCatalogue items(catalogue);
    const int count = items.count();
    if (count != orvane::ItemCount(qint64(size)))
        fail();
    const QStringList names = items.names();
    if (names.size() != count)
        fail();
    for (int n = 1; n <= count; ++n) {
        const std::optional<orvane::ItemRecord> r = items.read(n);
        if (!r || r->name != names[n - 1] || r->name.size() != orvane::ItemRecord::kNameLength ||
            r->code.size() != orvane::ItemRecord::kCodeLength)
            fail();
        const QByteArray stored =
            bytes.mid((n - 1) * orvane::ItemRecord::kSize, orvane::ItemRecord::kSize);
        if (r->toBytes() != stored)
            fail();
        // Drawing costs up to two 2016 x 2016 pictures: a few records are enough.
        if (n <= 4) {
            checkTile(*r, orvane::DrawTile(*r, n, false));
            checkTile(*r, orvane::DrawTile(*r, n, true));
        }
    }
    if (items.read(count + 1) || items.read(0))
        fail();
    for (const int number : {1, 2, 301, 302}) {
        const QImage image = provider.load(number);
        if (image.width() > orvane::kMaxTileSide || image.height() > orvane::kMaxTileSide)
            fail();
    }
    orvane::setGraphicsProvider(nullptr);
    return 0;
}
