#include "adventure/adventure_folder.h"

#include "common/program_paths.h"
#include "common/save_file.h"
#include "common/settings.h"

#include <QDir>
#include <QFile>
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
    bytes->clear();
    if (path.isEmpty())
        return FileRead::Missing;
    const QFileInfo info(path);
    if (!info.exists())
        return FileRead::Missing;
    QFile file(path);
    // A folder opens on some systems; it is no file to read.
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        return FileRead::Unreadable;
    if (file.size() > kMaxAdventureFileBytes)
        return FileRead::TooLarge;
    // Devices report no size; read one byte past the limit to tell.
    *bytes = file.read(kMaxAdventureFileBytes + 1);
    if (bytes->size() > kMaxAdventureFileBytes) {
        bytes->clear();
        return FileRead::TooLarge;
    }
    return FileRead::Ok;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace orvane
