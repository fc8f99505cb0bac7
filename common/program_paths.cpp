/*
 * Finds the program's companion files relative to its executable and fills a new data folder from
 * the shipped one. EnsureDataFolder leaves a data folder that already exists untouched, so
 * copyTree runs only after the folder has just been made. StaysInFolder stands apart: it judges
 * the text of a name and never looks at the disk.
 */
#include "common/program_paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace orvane {

QString ProgramDir()
{
    // /proc/self/exe also works where no application object exists yet.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe.symLinkTarget()).absolutePath();
}

QString ShippedDataDir()
{
    // Folds the "..": from /opt/orvane/bin this gives /opt/orvane/share/orvane/data.
    return QDir::cleanPath(ProgramDir() + QStringLiteral("/../share/orvane/data"));
}

QString HelpViewerPath()
{
    return ProgramDir() + QStringLiteral("/orvane-help");
}

namespace {

bool copyTree(const QString& from, const QString& to, QString* error)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    const QDir source(from);
    while (it.hasNext()) {
        const QString item = it.next();
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(item);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) {
                if (error)
                    *error = QStringLiteral("Cannot create the folder %1").arg(target);
                return false;
            }
        } else if (!QFileInfo::exists(target)) {
            // QFile::copy makes no folders, so the parent must exist first, whatever order the
            // iterator takes.
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!QFile::copy(item, target)) {
                if (error)
                    *error = QStringLiteral("Cannot copy %1 to %2").arg(item, target);
                return false;
            }
            // Shipped files may be read-only; the user's copies are theirs to change.
            QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
        }
    }
    return true;
}

} // namespace

bool EnsureDataFolder(const QString& dataPath, const QString& shipped, QString* error)
{
    if (QFileInfo(dataPath).isDir())
        return true;
    // Creating "am" creates dataPath above it too, and is all that happens when there is no
    // shipped folder.
    if (!QDir().mkpath(QDir(dataPath).filePath(QStringLiteral("am")))) {
        if (error)
            *error = QStringLiteral("Cannot create the data folder %1").arg(dataPath);
        return false;
    }
    if (QFileInfo(shipped).isDir())
        return copyTree(shipped, QDir::cleanPath(dataPath), error);
    return true;
}

bool StaysInFolder(const QString& name)
{
    // Only the whole names "." and ".." are refused, so "..x" passes.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0)) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace orvane
