#pragma once

#include <QString>

#include <functional>

namespace orvane {

class DesignWindow;

/** Writes the link file of window's events for the dungeon at path (directory ends with "/"). */
using SaveLinksHandler = std::function<void(DesignWindow& window, const QString& path,
                                            const QString& directory, bool module)>;
/** Replaces window's events with those of the link file of the dungeon at path. */
using LoadLinksHandler =
    std::function<void(DesignWindow& window, const QString& path, const QString& directory)>;

/**
 * The link file's part of the dungeon commands, given by the feature that keeps the events.
 * Until it is given, dungeons are saved and loaded without their link files.
 */
void SetLinkFileHandlers(SaveLinksHandler save, LoadLinksHandler load);

/** Adds "&Save Dungeon" (CompressSaveMenu) and "&Load Dungeon" (loadp) to the File menu. */
void RegisterDungeonFiles();

/** "&Save Dungeon": asks for a path and saves window's map and events there. */
void SaveDungeon(DesignWindow& window);
/** Load Dungeon's question over an unsaved dungeon: true when window's dungeon is saved or the
 * user answers Yes to loading over it. */
bool MayLoadOver(DesignWindow& window);
/** "&Load Dungeon": asks for a dungeon file and loads its map and events into window. */
void LoadDungeon(DesignWindow& window);

/**
 * Loads the dungeon file (or picture) at path and the events of its link file into window, as
 * "&Load Dungeon" does once a file is chosen; directory is the folder a module's links are
 * resolved against. Failures are told to the user.
 */
void OpenDungeon(DesignWindow& window, const QString& path, const QString& directory);

/** The window's module flag: the last save was a module save. */
bool ModuleFlag(const DesignWindow& window);

} // namespace orvane
