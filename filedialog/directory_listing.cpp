/*
 * Reads folders and mounted volumes and turns them into the rows and file names a file dialog
 * lists. The caller passes the places from DrivePlaces to ListDirectory, which puts them after the
 * parent and the subdirectories; MatchingFiles separately filters the files by wildcard. The file
 * system is read anew at each call, and the one thing that changes between calls is the
 * replaceable provider of places.
 */
#include "filedialog/directory_listing.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace orvane {

namespace {

// The function sits in a local static, so it exists from the first call on, whichever of the
// getter and setter comes first. Empty, as at the start, it makes DrivePlaces ask the system.
std::function<QList<DrivePlace>()>& provider()
{
    static std::function<QList<DrivePlace>()> f;
    return f;
}

/** Volumes a user never browses: kernel and run-time file systems, snap images. */
bool isPseudoVolume(const QStorageInfo& volume)
{
    static const QSet<QByteArray> types = {
        "proc",       "sysfs",  "devtmpfs",   "devpts",  "cgroup",      "cgroup2",
        "securityfs", "pstore", "bpf",        "tracefs", "debugfs",     "configfs",
        "fusectl",    "mqueue", "hugetlbfs",  "autofs",  "binfmt_misc", "efivarfs",
        "squashfs",   "nsfs",   "rpc_pipefs", "overlay"};
    if (types.contains(volume.fileSystemType()))
        return true;
    const QString root = volume.rootPath();
    // The slash added for the second test keeps a volume at "/device" from being taken for one
    // below "/dev".
    for (const char* system : {"/proc", "/sys", "/dev", "/run", "/snap", "/var/run", "/var/lock"}) {
        const QString prefix = QLatin1String(system);
        if (root == prefix || root.startsWith(prefix + QLatin1Char('/')))
            return true;
    }
    return false;
}

QList<DrivePlace> systemPlaces()
{
    QList<DrivePlace> places;
    QSet<QString> seen;
    // The root is itself a mounted volume and the home folder may be one, so a path is taken once
    // and keeps its earliest place in the list.
    const auto add = [&](const QString& path) {
        const QString clean = QDir::cleanPath(path);
        if (clean.isEmpty() || seen.contains(clean))
            return;
        seen.insert(clean);
        places.append({clean, clean});
    };
    add(QDir::rootPath());
    add(QDir::homePath());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // A volume can also be mounted on a single file, which cannot be browsed; isDir() drops
        // it.
        if (volume.isValid() && volume.isReady() && !isPseudoVolume(volume) &&
            QFileInfo(volume.rootPath()).isDir())
            add(volume.rootPath());
    }
    return places;
}

/** "*" any run, "?" any one character, everything else itself, letter case ignored. */
bool wildcardMatch(QStringView pattern, QStringView name)
{
    // starP is the latest "*" seen and starN the place in name where the text after it is being
    // tried. "*ab" on "aab" matches "a", fails at the second "a", then starts again one character
    // on and succeeds.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        // Tested before the plain comparison, so a "*" in the file name itself does not use up the
        // wildcard.
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                          pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The latest "*" takes one more character; earlier ones need no second try, since this
            // one can cover whatever they would.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// "*.*" fails on "Makefile" for want of a dot, then is cut to "*" and matches.
bool matchesOne(QStringView pattern, const QString& name)
{
    if (wildcardMatch(pattern, name))
        return true;
    // "NAME.*" stands for NAME with any extension or none.
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(QLatin1Char('.')) &&
           wildcardMatch(pattern.chopped(2), name);
}

} // namespace

QList<DrivePlace> DrivePlaces()
{
    return provider() ? provider()() : systemPlaces();
}

void SetDrivePlacesProvider(std::function<QList<DrivePlace>()> f)
{
    provider() = std::move(f);
}

bool IsRootDirectory(const QString& dir)
{
    // Cleaned first, so "/usr/.." counts as the root too.
    return QDir::cleanPath(dir) == QDir::rootPath();
}

QList<DirectoryEntry> ListDirectory(const QString& dir, const QList<DrivePlace>& drives)
{
    QList<DirectoryEntry> entries;
    QDir folder(dir);
    if (!IsRootDirectory(dir)) {
        // The parent is worked out from the text of the path, so below a symbolic link it is the
        // folder holding the link.
        QString up = QDir::cleanPath(dir + QLatin1String("/.."));
        entries.append({DirectoryEntry::Up, QStringLiteral("[..]"), up});
    }
    const QFileInfoList subdirectories =
        folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subdirectories) {
        entries.append({DirectoryEntry::Directory,
                        QLatin1Char('[') + sub.fileName() + QLatin1Char(']'),
                        JoinPath(dir, sub.fileName())});
    }
    for (const DrivePlace& drive : drives) {
        entries.append({DirectoryEntry::Drive,
                        QStringLiteral("[-") + drive.name + QStringLiteral("-]"), drive.path});
    }
    return entries;
}

bool IsPattern(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

QStringList MatchingFiles(const QString& dir, const QString& pattern)
{
    // "*.cpp; *.h" gives two patterns, trimmed below. Empty parts go before the trimming: ";"
    // leaves no pattern and lists every file, while a lone space stays a pattern and matches none.
    const QStringList patterns = pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList names;
    const QStringList files = QDir(dir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : files) {
        bool match = patterns.isEmpty();
        for (const QString& p : patterns)
            match = match || matchesOne(p.trimmed(), name);
        if (match)
            names.append(name);
    }
    return names;
}

QString JoinPath(const QString& dir, const QString& name)
{
    if (dir.endsWith(QLatin1Char('/')))
        return dir + name;
    return dir + QLatin1Char('/') + name;
}

} // namespace orvane
