#pragma once

#include <QString>

namespace orvane {

extern const QString kFileNotFound; // "FILE NOT FOUND", shown for a text file that is missing

/**
 * The Latin-1 text file at path line by line, each line followed by CR LF, as the text viewer
 * shows it. Window events are handled between lines, so a long file does not freeze the program.
 * False when the file cannot be opened.
 */
bool ReadTextLines(const QString& path, QString* text);

} // namespace orvane
