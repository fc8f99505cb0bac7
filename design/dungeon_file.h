#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace orvane {

/** Compresses or expands the whole file source into destination; false with *error on failure. */
using FileCodecCall =
    std::function<bool(const QString& source, const QString& destination, QString* error)>;

/** How dungeon files are compressed and expanded: the program's library unless a test says. */
struct DungeonCodec
{
    FileCodecCall compress;
    FileCodecCall expand;
};
/** The codec in use. */
const DungeonCodec& dungeonCodec();
/** Replaces the codec (tests); a call left empty goes back to the program's library. */
void SetDungeonCodec(DungeonCodec codec);

/** "temp.dng" in the data folder: the canvas bitmap on its way into a dungeon file. */
QString SaveTemporaryFile();
/** "tmp.dng" in the data folder: a dungeon file expanded on its way onto a canvas. */
QString LoadTemporaryFile();
/** True when path names one of the two temporary files, which a dungeon must never be. */
bool IsDungeonTemporaryFile(const QString& path);

/**
 * Writes picture as a 24-bit BMP to SaveTemporaryFile(), compresses it into a new file beside
 * path and puts that in place of path only once the compression has succeeded, then deletes
 * the temporary files. False, with *error, when any step fails: a dungeon file that was at
 * path is then as it was and no temporary file is left.
 */
bool SaveDungeonFile(const QImage& picture, const QString& path, QString* error = nullptr);

/** What reading a dungeon file gave. */
struct DungeonLoad
{
    enum Kind
    {
        Plain,     ///< the file itself is a picture
        Expanded,  ///< the file is no picture and was expanded into LoadTemporaryFile()
        Unreadable ///< the file cannot be read at all (missing, no regular file, no permission)
    };
    Kind kind = Unreadable;
    QImage picture;                  ///< null unless a picture was read
    bool expandedUnreadable = false; ///< Expanded, and the expansion gave no picture
    bool temporaryKept = false;      ///< Expanded, and LoadTemporaryFile() could not be deleted
    QString error;
};

/**
 * Reads the dungeon file at path: as a picture in any format Qt reads, or, when it is no
 * picture, by expanding it into LoadTemporaryFile() (a leftover one removed first), reading
 * that and deleting it. A path that is no regular file (a device, FIFO or folder) is Unreadable
 * without being opened for reading, and the program's codec stops an expansion that would pass
 * the bitmap of the largest canvas.
 */
DungeonLoad LoadDungeonFile(const QString& path);

} // namespace orvane
