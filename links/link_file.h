#pragma once

#include <QString>

namespace orvane {

class DesignWindow;

/**
 * Writes the link file of window's events beside the dungeon at path (see LinkFileName).
 * directory is the chosen folder with its trailing "/"; module tells a module save, which copies
 * every linked file into directory, has the table maker convert linked tables there, and stores
 * the bare names. What cannot be written or copied is told; the rest is written. True when the
 * link file was written.
 */
bool SaveLinks(DesignWindow& window, const QString& path, const QString& directory, bool module);

/**
 * Replaces window's events with those of the link file of the dungeon at path; the names of a
 * module's records are joined to directory (given without its trailing "/"). A missing link
 * file leaves no events; a damaged or foreign one loads what is sound and is told.
 */
void LoadLinks(DesignWindow& window, const QString& path, const QString& directory);

} // namespace orvane
