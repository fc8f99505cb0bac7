/*
 * Reads and writes the catalogue as a run of fixed 62-byte records, with item n at byte (n - 1) *
 * 62. Every read goes through bytes, which opens the file, reports its size and returns the range
 * asked for; count, read and names build on that. The library state kept for the whole run lives
 * here too.
 */
#include "tools/item_catalogue.h"

#include "common/outside_file.h"
#include "common/record_io.h"
#include "common/save_file.h"

#include <QFile>

namespace orvane {

namespace {
// The code fills bytes 0 to 7, the two 16-bit sides follow at 8 and 10, and the name runs from 12
// to 61.
constexpr qsizetype kWidthAt = 8;
constexpr qsizetype kHeightAt = 10;
constexpr qsizetype kNameAt = 12;
} // namespace

bool ItemRecord::drawable() const
{
    return width >= 1 && width <= kMaxTileSide && height >= 1 && height <= kMaxTileSide;
}

ItemRecord ItemRecord::fromBytes(QByteArrayView bytes)
{
    // Bytes the file does not hold read as blanks in texts and as 0 in numbers.
    QByteArray record(kSize, ' ');
    std::copy_n(bytes.data(), std::min(bytes.size(), kSize), record.data());
    // Zeroes just the missing bytes of the two numbers: with 9 bytes given, 9 to 11 become 0 and
    // byte 8 is kept.
    for (qsizetype i = std::max(bytes.size(), kWidthAt); i < kNameAt; ++i)
        record[i] = '\0';
    const char* at = record.constData();
    ItemRecord r;
    r.code = GetStoredText(at, kCodeLength);
    r.width = GetInt16(at + kWidthAt);
    r.height = GetInt16(at + kHeightAt);
    r.name = GetStoredText(at + kNameAt, kNameLength);
    return r;
}

QByteArray ItemRecord::toBytes() const
{
    QByteArray record(kSize, ' ');
    char* at = record.data();
    PutText(at, kCodeLength, code);
    PutInt16(at + kWidthAt, width);
    PutInt16(at + kHeightAt, height);
    PutText(at + kNameAt, kNameLength, name);
    return record;
}

int ItemCount(qint64 fileSize)
{
    if (fileSize <= 0)
        return 0;
    // 130 bytes make 2 records and the last 6 are ignored. The limit is applied in 64 bits, before
    // the narrowing to int.
    return static_cast<int>(std::min<qint64>(fileSize / ItemRecord::kSize, kMaxItems));
}

QByteArray ItemCatalogue::bytes(qint64 offset, qint64 length, qint64* fileSize) const
{
    *fileSize = 0;
    // ReadWrite makes a missing catalogue, as the fixed-record open does; a read-only one is
    // still read.
    if (QFile missing(m_path); !missing.exists() && !missing.open(QIODevice::ReadWrite))
        return {};
    QFile file;
    if (OpenRegularFile(m_path, &file) != FileRead::Ok)
        return {};
    *fileSize = file.size();
    // count asks for length 0: it gets the size, already stored by now, and no bytes are read.
    if (length <= 0 || offset < 0 || offset >= *fileSize || !file.seek(offset))
        return {};
    return file.read(length);
}

int ItemCatalogue::count() const
{
    qint64 size = 0;
    bytes(0, 0, &size);
    return ItemCount(size);
}

std::optional<ItemRecord> ItemCatalogue::read(int n) const
{
    if (n < 1 || n > kMaxItems)
        return std::nullopt;
    qint64 size = 0;
    const QByteArray record = bytes(qint64(n - 1) * ItemRecord::kSize, ItemRecord::kSize, &size);
    // A record cut short by the end of the file is refused, not padded by fromBytes.
    if (record.size() != ItemRecord::kSize)
        return std::nullopt;
    return ItemRecord::fromBytes(record);
}

QStringList ItemCatalogue::names() const
{
    qint64 size = 0;
    const QByteArray all = bytes(0, qint64(kMaxItems) * ItemRecord::kSize, &size);
    QStringList list;
    const int count = ItemCount(all.size());
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(ItemRecord::fromBytes(
                        QByteArrayView(all).sliced(i * ItemRecord::kSize, ItemRecord::kSize))
                        .name);
    return list;
}

int ItemCatalogue::itemNamed(const QString& name) const
{
    const QStringList all = names();
    // Only the stored name is trimmed, so a name passed in with blanks at its ends finds nothing.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].trimmed() == name)
            return int(i) + 1;
    return 0;
}

bool ItemCatalogue::write(const QString& path, const QList<ItemRecord>& records, QString* error)
{
    SaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    for (const ItemRecord& r : records) {
        if (!ok)
            break;
        ok = file.write(r.toBytes()) == ItemRecord::kSize;
    }
    // Commits only after every record was written in full.
    ok = ok && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}

GraphicsLibraryState& graphicsLibraryState()
{
    static GraphicsLibraryState state;
    return state;
}

void ResetGraphicsLibraryState()
{
    graphicsLibraryState() = GraphicsLibraryState{};
}

} // namespace orvane
