#pragma once

#include <QString>

namespace orvane {

/** The folder of the running executable (bin/ in the build tree and when installed). */
QString ProgramDir();
/** The default data that the program ships: ../share/orvane/data beside bin/. */
QString ShippedDataDir();
/** The help viewer program beside the editor. */
QString HelpViewerPath();

/**
 * Whether name, read from a file, names a file inside a folder when joined to it: not empty,
 * no "/", "\" or NUL, and not "." or "..".
 */
bool StaysInFolder(const QString& name);

/**
 * Makes sure the data folder exists: when it does not, creates it with its "am/" folder and
 * copies in everything of shipped (folders included). Files already there are never replaced.
 * False with error set when the folder cannot be made.
 */
bool EnsureDataFolder(const QString& dataPath, const QString& shipped, QString* error = nullptr);

} // namespace orvane
