#pragma once

#include "common/outside_file.h"

#include <QByteArray>
#include <QString>

namespace orvane {

/** The adventure folder: the data folder followed by "am/". */
QString AdventureFolder();

/**
 * Whether name can be joined to a folder and stay inside it: not empty, no "/" or "\", no
 * ".." and no NUL. Names read from data files pass through here before they name a file.
 */
bool IsPlainFileName(const QString& name);

/** The file name inside the adventure folder, or an empty text when name is not plain. */
QString AdventureFile(const QString& name);

/** Files larger than this are not taken as adventure texts or variable files. */
constexpr qint64 kMaxAdventureFileBytes = 4 * 1024 * 1024;

/** Reads the whole regular file at path into bytes, refusing one over kMaxAdventureFileBytes. */
FileRead ReadSmallFile(const QString& path, QByteArray* bytes);

/**
 * Writes bytes as the whole new content of path through a temporary file renamed over the old
 * one, so a failed write keeps the old file. Makes the folder when it is missing. False with
 * error set when the file could not be written.
 */
bool ReplaceFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace orvane
