#pragma once

#include <QSaveFile>
#include <QString>

namespace orvane {

/**
 * The file a save to path writes: the end of path's chain of symbolic links (absolute, and not
 * necessarily there yet), or path itself made absolute when it is no link. Empty when the chain
 * does not end (a loop, or more links than the system follows).
 */
QString SaveTarget(const QString& path);

/**
 * Why the user may not save at path, as the platform says it ("Permission denied", "Read-only
 * file system", "Is a directory" ...); empty when the save may go ahead. Asks for the effective
 * user, as the open of the write itself will: root may replace a file without write permission,
 * anyone else may not. The file at the end of path's links must be writable, or absent from a
 * folder the user may add files to.
 */
QString SaveRefusal(const QString& path);

/** Whether a save to path, following its links, writes inside folder (or a folder below it). */
bool SaveStaysInside(const QString& path, const QString& folder);

/**
 * A QSaveFile that refuses, at open, a file the user may not write (see SaveRefusal), with the
 * platform's reason as its error text. A chain of symbolic links is followed to the file at its
 * end, which is replaced; the links stay.
 */
class SaveFile : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;
    bool open(OpenMode mode) override;
};

} // namespace orvane
