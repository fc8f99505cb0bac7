#include "common/save_file.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/** The folder's path with every link in it resolved, or empty when it is not there. */
QString realFolder(const QString& folder)
{
    return QFileInfo(folder).canonicalFilePath();
}

} // namespace

QString SaveTarget(const QString& path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    for (int hop = 0; hop <= kMostLinks; ++hop) {
        if (!info.isSymLink())
            return info.absoluteFilePath();
        info.setFile(info.symLinkTarget());
    }
    return QString();
}

QString SaveRefusal(const QString& path)
{
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return reason(ELOOP);
    // The effective user's rights, as the write's own open checks them (access() would ask for
    // the real user).
    const QByteArray file = QFile::encodeName(target);
    struct stat info
    {
    };
    if (stat(file.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return reason(EISDIR);
        if (faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0)
            return reason(errno);
        if (!S_ISREG(info.st_mode))
            return QString(); // a device or a pipe is written where it is
    } else if (errno != ENOENT) {
        return reason(errno);
    }
    // The new content is made in the same folder and renamed over the old file.
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    if (faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return reason(errno);
    return QString();
}

bool SaveStaysInside(const QString& path, const QString& folder)
{
    const QString target = SaveTarget(path);
    if (target.isEmpty())
        return false;
    const QString written = realFolder(QFileInfo(target).absolutePath());
    const QString inside = realFolder(folder);
    if (written.isEmpty() || inside.isEmpty())
        return false;
    return written == inside ||
           written.startsWith(inside.endsWith(QLatin1Char('/')) ? inside
                                                                : inside + QLatin1Char('/'));
}

bool SaveFile::open(OpenMode mode)
{
    const QString refusal = SaveRefusal(fileName());
    if (!refusal.isEmpty()) {
        setErrorString(refusal);
        return false;
    }
    return QSaveFile::open(mode);
}

} // namespace orvane
