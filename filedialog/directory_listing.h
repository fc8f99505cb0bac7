#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace orvane {

/** A place the file dialog offers as a drive: the root, the home folder, a mounted volume. */
struct DrivePlace
{
    QString name; ///< what the entry shows between "[-" and "-]"
    QString path; ///< the folder that becomes current when the entry is chosen
};

/** The places of this system: "/" first, then the home folder, then every real mounted volume. */
QList<DrivePlace> DrivePlaces();
/** Replaces the system's places (tests); an empty function gives the system's back. */
void SetDrivePlacesProvider(std::function<QList<DrivePlace>()> provider);

/** One line of the dialog's directory list and what choosing it does. */
struct DirectoryEntry
{
    enum Kind
    {
        Up,        ///< "[..]"
        Directory, ///< "[name]": a subdirectory
        Drive      ///< "[-name-]": a place from DrivePlaces
    };
    Kind kind = Directory;
    QString text; ///< as the list shows it
    QString path; ///< the folder it leads to
};

/** True for the root directory, the one folder without "[..]". */
bool IsRootDirectory(const QString& dir);

/**
 * The directory list of dir: "[..]" unless dir is the root, then "[" + name + "]" for every
 * subdirectory (hidden ones left out, by name ignoring case), then "[-" + name + "-]" for
 * every drive place. Entries are told apart by kind, never by their text.
 */
QList<DirectoryEntry> ListDirectory(const QString& dir, const QList<DrivePlace>& drives);

/** True when text holds a wildcard ("*" or "?"), so OK lists files instead of answering. */
bool IsPattern(const QString& text);

/**
 * The files of dir that match pattern, ignoring letter case, sorted by name. "*.*" and a
 * pattern ending in ".*" also match names without an extension, as the user expects of them;
 * an empty pattern matches every file.
 */
QStringList MatchingFiles(const QString& dir, const QString& pattern);

/** dir + "/" + name with exactly one "/" between them, also when dir is the root. */
QString JoinPath(const QString& dir, const QString& name);

} // namespace orvane
