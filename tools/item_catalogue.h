#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvane {

/** One 62-byte record of the graphics catalogue "item.dat". */
struct ItemRecord
{
    static constexpr qsizetype kSize = 62;
    static constexpr qsizetype kCodeLength = 8;
    static constexpr qsizetype kNameLength = 50;

    QString code;      ///< 8 characters, not used by the program
    qint16 width = 0;  ///< pixels
    qint16 height = 0; ///< pixels
    QString name;      ///< 50 characters, shown exactly as stored

    QSize size() const { return {width, height}; }
    /** Whether the graphic can be shown and stamped: each side between 1 and kMaxTileSide. */
    bool drawable() const;

    /** The record at the start of bytes; missing bytes read as blanks and zeros. */
    static ItemRecord fromBytes(QByteArrayView bytes);
    QByteArray toBytes() const;
};

/** The largest side of a graphic; a record beyond it is listed but shows nothing. */
constexpr int kMaxTileSide = 2016;
/** Item numbers are 16-bit: records beyond this one cannot be chosen. */
constexpr int kMaxItems = 32767;

/** The number of whole records in a catalogue of fileSize bytes (a remainder is ignored). */
int ItemCount(qint64 fileSize);

/**
 * The catalogue file, opened and closed for every read as the library does. Opening a file that
 * does not exist creates it empty.
 */
class ItemCatalogue
{
public:
    explicit ItemCatalogue(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    /** The record count; 0 when the file cannot be opened or made. */
    int count() const;
    /** Record n (from 1), or nothing when n lies outside the file. */
    std::optional<ItemRecord> read(int n) const;
    /** The names of every record, in order. */
    QStringList names() const;
    /** The number (from 1) of the first record named name, trailing blanks aside; 0 if none. */
    int itemNamed(const QString& name) const;

    /** Writes records as the whole catalogue, only when the whole write succeeds. */
    static bool write(const QString& path, const QList<ItemRecord>& records,
                      QString* error = nullptr);

private:
    /** The file's bytes from offset, at most length of them; creates a missing file. */
    QByteArray bytes(qint64 offset, qint64 length, qint64* fileSize) const;

    QString m_path;
};

/** What the library keeps for the whole run: the record last read, the item and the flag. */
struct GraphicsLibraryState
{
    ItemRecord CurrentRecord;
    int CurrentItem = 0;        ///< 1-based; 0 before the library is first opened
    bool BlackAndWhite = false; ///< "Use Black And White" ticked
};

GraphicsLibraryState& graphicsLibraryState();
/** The library as before it is first opened. */
void ResetGraphicsLibraryState();

} // namespace orvane
