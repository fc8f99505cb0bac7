#include "design/dungeon_file.h"

#include "codec/codec_client.h"
#include "common/outside_file.h"
#include "common/settings.h"
#include "design/canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>

#include <cstdio>

namespace orvane {

namespace {

/** A dungeon file expands to the bitmap of a canvas; more is no map of this program. */
bool expandDungeon(const QString& source, const QString& destination, QString* error)
{
    return ExpandFile(source, destination, error, Canvas::kMaxBitmapBytes);
}

DungeonCodec& installed()
{
    static DungeonCodec codec{CompressFile, expandDungeon};
    return codec;
}

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

/** The file a save replaces: the target of a symbolic link, else path itself. */
QString saveTarget(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).absoluteFilePath();
    return info.absoluteFilePath();
}

/** path as the file system names it, also when the file itself does not exist yet. */
QString canonical(const QString& path)
{
    const QFileInfo info(path);
    const QString whole = info.canonicalFilePath();
    if (!whole.isEmpty())
        return whole;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + QLatin1Char('/') + info.fileName();
}

bool writeBitmap(const QImage& picture, const QString& path, QString* error)
{
    // A scratch file, deleted right after the compression: nothing to keep safe on disk.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, file.errorString());
        return false;
    }
    // 24 bits to the pixel: RGB32 is written so by Qt's BMP writer.
    QImageWriter writer(&file, "bmp");
    bool ok = writer.write(picture.convertToFormat(QImage::Format_RGB32));
    if (!ok)
        setError(error, writer.errorString());
    file.close();
    if (ok && file.error() != QFileDevice::NoError) {
        setError(error, file.errorString());
        ok = false;
    }
    if (!ok)
        file.remove();
    return ok;
}

/** Compresses source into a new file beside target and renames it over target. */
bool compressInPlaceOf(const QString& source, const QString& target, QString* error)
{
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isFile() && !existing.isDir()) {
        // A device or pipe is written in place; there is nothing to rename over.
        return dungeonCodec().compress(source, target, error);
    }
    QTemporaryFile beside(existing.absolutePath() + QLatin1String("/.") + existing.fileName() +
                          QLatin1String(".XXXXXX"));
    if (!beside.open()) {
        setError(error, beside.errorString());
        return false;
    }
    beside.close();
    if (!dungeonCodec().compress(source, beside.fileName(), error))
        return false;
    const QFileDevice::Permissions permissions =
        existing.isFile() ? QFile::permissions(target)
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(beside.fileName(), permissions);
    // rename() replaces the old file in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(beside.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        setError(error, QStringLiteral("Cannot replace %1.").arg(target));
        return false;
    }
    beside.setAutoRemove(false);
    return true;
}

} // namespace

const DungeonCodec& dungeonCodec()
{
    return installed();
}

void SetDungeonCodec(DungeonCodec codec)
{
    installed().compress = codec.compress ? std::move(codec.compress) : FileCodecCall(CompressFile);
    installed().expand = codec.expand ? std::move(codec.expand) : FileCodecCall(expandDungeon);
}

QString SaveTemporaryFile()
{
    return DataFile(QStringLiteral("temp.dng"));
}

QString LoadTemporaryFile()
{
    return DataFile(QStringLiteral("tmp.dng"));
}

bool IsDungeonTemporaryFile(const QString& path)
{
    const QString chosen = canonical(path);
    return chosen == canonical(SaveTemporaryFile()) || chosen == canonical(LoadTemporaryFile());
}

bool SaveDungeonFile(const QImage& picture, const QString& path, QString* error)
{
    const QString temporary = SaveTemporaryFile();
    if (!writeBitmap(picture, temporary, error))
        return false;
    const bool compressed = compressInPlaceOf(temporary, saveTarget(path), error);
    const bool removed = QFile::remove(temporary);
    if (compressed && !removed)
        setError(error, QStringLiteral("Cannot delete %1.").arg(temporary));
    return compressed && removed;
}

DungeonLoad LoadDungeonFile(const QString& path)
{
    DungeonLoad load;
    QFile file;
    if (OpenRegularFile(path, &file, &load.error) != FileRead::Ok)
        return load;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    load.picture = reader.read();
    if (!load.picture.isNull()) {
        load.kind = DungeonLoad::Plain;
        return load;
    }
    const auto failure = reader.error();
    if (failure != QImageReader::UnsupportedFormatError &&
        failure != QImageReader::InvalidDataError) {
        load.error = reader.errorString();
        return load;
    }
    file.close();

    load.kind = DungeonLoad::Expanded;
    const QString temporary = LoadTemporaryFile();
    if (QFileInfo::exists(temporary))
        QFile::remove(temporary);
    dungeonCodec().expand(path, temporary, &load.error);
    QImageReader expanded(temporary);
    expanded.setDecideFormatFromContent(true);
    load.picture = expanded.read();
    load.expandedUnreadable = load.picture.isNull();
    if (load.expandedUnreadable && load.error.isEmpty())
        load.error = expanded.errorString();
    // Only a file that is there and stays counts as not deleted.
    load.temporaryKept = QFileInfo::exists(temporary) && !QFile::remove(temporary);
    return load;
}

} // namespace orvane
