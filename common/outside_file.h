#pragma once

#include <QByteArray>
#include <QString>

class QFile;
class QImage;

namespace orvane {

/** How reading a file the user named went. */
enum class FileRead
{
    Ok,
    Missing,    ///< no such file, or the name was empty
    Unreadable, ///< there, but no regular file (a folder, device, FIFO, socket) or not readable
    TooLarge    ///< more bytes than the reader takes
};

/**
 * Opens the file at path for reading when it is a regular file. Anything else (a folder, a
 * device such as /dev/zero, a FIFO, a socket) is refused from its status before it is opened
 * for reading; the open itself never waits for a FIFO's writer, and what it opened is checked
 * again, so nothing put in the file's place in between is read. On Ok, file is open read-only
 * (under no name: a picture reader takes the format PictureFormatHint gives); otherwise it is
 * closed and reason (when given) says why.
 */
FileRead OpenRegularFile(const QString& path, QFile* file, QString* reason = nullptr);

/** The format Qt's readers guess from the suffix of path, for a file without its name. */
QByteArray PictureFormatHint(const QString& path);

/**
 * The whole regular file at path in bytes, when it holds at most maxBytes; TooLarge for a
 * larger one, also when it grows past maxBytes while it is read. bytes is empty unless Ok.
 */
FileRead ReadBoundedFile(const QString& path, qint64 maxBytes, QByteArray* bytes,
                         QString* reason = nullptr);

/**
 * The picture in the regular file at path of at most maxBytes, as Qt reads it (its format from
 * the name's suffix and the content); a null image when it is none or cannot be read, with read
 * (when given) telling the file's side.
 */
QImage ReadPictureFile(const QString& path, qint64 maxBytes, FileRead* read = nullptr);

} // namespace orvane
