/*
 * Reads files that the user names, accepting regular files only and at most a given number of
 * bytes. Both readers go through the same opening step, which checks the path, opens it and then
 * checks the descriptor itself. The byte reader and the picture reader add their own size limit on
 * top. Failures come back as a result code, with a reason text where the caller asks for one.
 */
#include "common/outside_file.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

FileRead fail(FileRead result, QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return result;
}

FileRead failWithErrno(int error, QString* reason)
{
    // ENOTDIR means that a part of the path is no folder, so the file cannot exist either.
    const FileRead result =
        error == ENOENT || error == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
    return fail(result, reason, QString::fromLocal8Bit(std::strerror(error)));
}

FileRead notRegular(mode_t mode, QString* reason)
{
    return fail(FileRead::Unreadable, reason,
                S_ISDIR(mode) ? QString::fromLocal8Bit(std::strerror(EISDIR))
                              : QStringLiteral("Not a regular file"));
}

} // namespace

FileRead OpenRegularFile(const QString& path, QFile* file, QString* reason)
{
    // QFile refuses to open twice, so a file object that is used again must be closed first.
    file->close();
    if (path.isEmpty())
        return fail(FileRead::Missing, reason, QStringLiteral("No file name"));
    const QByteArray name = QFile::encodeName(path);
    struct stat before
    {
    };
    // stat follows symbolic links, so a link to a regular file is accepted.
    if (::stat(name.constData(), &before) != 0)
        return failWithErrno(errno, reason);
    if (!S_ISREG(before.st_mode))
        return notRegular(before.st_mode, reason);
    // Non-blocking, so that a FIFO swapped in after the check cannot hold the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failWithErrno(errno, reason);
    struct stat opened
    {
    };
    // Until QFile takes the descriptor over below, each failing path has to close it itself.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return notRegular(opened.st_mode, reason);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(FileRead::Unreadable, reason, file->errorString());
    }
    return FileRead::Ok;
}

FileRead ReadBoundedFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason)
{
    bytes->clear();
    QFile file;
    const FileRead opened = OpenRegularFile(path, &file, reason);
    if (opened != FileRead::Ok)
        return opened;
    const auto tooLarge = [&] {
        return fail(FileRead::TooLarge, reason,
                    QStringLiteral("Larger than %1 bytes").arg(maxBytes));
    };
    const qint64 size = file.size();
    if (size > maxBytes)
        return tooLarge();
    // One byte more than the file held when opened tells one that is still growing.
    QByteArray content = file.read(size + 1);
    // Reads at most one byte past the limit, enough to tell that the file is too large. With a
    // limit of 100 and 40 bytes at opening, the first read asks for 41 and this one for up to 60.
    if (content.size() > size)
        content += file.read(maxBytes + 1 - content.size());
    if (file.error() != QFileDevice::NoError)
        return fail(FileRead::Unreadable, reason, file.errorString());
    if (content.size() > maxBytes)
        return tooLarge();
    *bytes = std::move(content);
    return FileRead::Ok;
}

QByteArray PictureFormatHint(const QString& path)
{
    // Only the last suffix counts: "map.old.PNG" gives "png". Without a suffix the hint is empty
    // and Qt goes by the content.
    return QFileInfo(path).suffix().toLower().toLatin1();
}

QImage ReadPictureFile(const QString& path, qint64 maxBytes, FileRead* read)
{
    QFile file;
    FileRead result = OpenRegularFile(path, &file);
    if (result == FileRead::Ok && file.size() > maxBytes)
        result = FileRead::TooLarge;
    QImage picture;
    if (result == FileRead::Ok)
        picture = QImageReader(&file, PictureFormatHint(path)).read();
    // A null picture together with Ok means that the file was opened within the limit, but Qt got
    // no picture from it.
    if (read)
        *read = result;
    return picture;
}

} // namespace orvane
