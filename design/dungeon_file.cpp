#include "design/dungeon_file.h"

#include "codec/codec_client.h"
#include "codec/stop_signals.h"
#include "common/outside_file.h"
#include "common/save_file.h"
#include "common/settings.h"
#include "common/stop_cleanup.h"
#include "design/canvas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cstdio>
#include <optional>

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
    // A scratch file, deleted right after the compression: nothing to keep safe on disk. A
    // leftover goes first, so that a link left in its place is not written through.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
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

/** A new empty file ".NAME.NUMBER.part" beside target, of the form the library gives its own
 * unfinished files, so that a later save clears it away should this run be killed. */
QString createBeside(const QString& target, QString* error)
{
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 16; ++attempt) {
        QFile file(info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1Char('.') +
                   QString::number(QRandomGenerator::global()->bounded(1u << 30)) +
                   QLatin1String(".part"));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        if (file.exists())
            continue;
        setError(error, file.errorString());
        return QString();
    }
    setError(error, QStringLiteral("No new file can be made beside %1.").arg(target));
    return QString();
}

/** Compresses source into a new file beside target and renames it over target. */
bool compressInPlaceOf(const QString& source, const QString& target, QString* error)
{
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isFile() && !existing.isDir()) {
        // A device or pipe is written in place; there is nothing to rename over.
        return dungeonCodec().compress(source, target, error);
    }
    QString beside;
    std::optional<StopCleanup> besideGoesOnStop;
    {
        const StopsHeld held;
        beside = createBeside(target, error);
        if (beside.isEmpty())
            return false;
        besideGoesOnStop.emplace(QFile::encodeName(beside).constData());
    }
    if (!dungeonCodec().compress(source, beside, error)) {
        QFile::remove(beside);
        return false;
    }
    const QFileDevice::Permissions permissions =
        existing.isFile() ? QFile::permissions(target)
                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(beside, permissions);
    // rename() replaces the old file in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(target).constData()) !=
        0) {
        setError(error, QStringLiteral("Cannot replace %1.").arg(target));
        QFile::remove(beside);
        return false;
    }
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
    // The rename below would replace a file that its owner has made read-only.
    const QString refusal = SaveRefusal(path);
    if (!refusal.isEmpty()) {
        setError(error, refusal);
        return false;
    }
    const QString temporary = SaveTemporaryFile();
    const StopCleanup temporaryGoesOnStop(QFile::encodeName(temporary).constData());
    if (!writeBitmap(picture, temporary, error))
        return false;
    const bool compressed = compressInPlaceOf(temporary, SaveTarget(path), error);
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
    const StopCleanup temporaryGoesOnStop(QFile::encodeName(temporary).constData());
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
