/*
 * Builds paths inside the adventure folder and reads or replaces files, with a size limit on
 * reading. A name that is not plain becomes an empty path instead of one outside the folder.
 */
#include "adventure/adventure_folder.h"

#include "common/program_paths.h"
#include "common/save_file.h"
#include "common/settings.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

QString AdventureFolder()
{
    return DataFile(QStringLiteral("am/"));
}

bool IsPlainFileName(const QString& name)
{
    return StaysInFolder(name) && !name.contains(QLatin1String(".."));
}

QString AdventureFile(const QString& name)
{
    return IsPlainFileName(name) ? AdventureFolder() + name : QString();
}

FileRead ReadSmallFile(const QString& path, QByteArray* bytes)
{
    return ReadBoundedFile(path, kMaxAdventureFileBytes, bytes);
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    // A folder that can't be made shows up below, when open fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    SaveFile file(path);
    // A short write counts as a failure, and returning before commit leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace orvane
