#pragma once

#include "common/outside_file.h"

#include <QString>

namespace orvane {

extern const QString kFileNotFound; // "FILE NOT FOUND", shown for a text file that is missing

/** A text file for the text viewer is read whole first; a larger one is not shown. Some 500
 * pages, and a million short lines, each with the window events handled after it, take about a
 * second. */
constexpr qint64 kMaxTextFileBytes = 1024 * 1024;

/**
 * The Latin-1 text file at path line by line, each line followed by CR LF, as the text viewer
 * shows it. Window events are handled between lines, so a long file does not freeze the program.
 * Anything but Ok leaves text as it was: the file is missing, no regular file or unreadable, or
 * larger than kMaxTextFileBytes.
 */
FileRead ReadTextLines(const QString& path, QString* text);

} // namespace orvane
