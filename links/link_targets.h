#pragma once

namespace orvane {

class DesignWindow;
struct EventRecord;

/**
 * The setup commands whose dialogs are the file choosers ("Show Bitmap", "Show GIF", "Play
 * WAV", "Jump To Dungeon"), "&Preform Link" for every kind, and the table maker's bitmap and
 * sound choosers, sound and viewers.
 */
void RegisterLinkTargets();

/** "&Preform Link": performs window's current event, if its slot holds one. */
void PerformLink(DesignWindow& window);

/**
 * Does what event is for in window: opens its table in the table maker (without waiting),
 * shows its dice roll, picture, GIF or text file, plays its sound, loads its dungeon's map into
 * the canvas (events, caption and modified flag kept), or picks its table result. A picture or
 * sound that can't be read or played is told.
 */
void PerformEvent(DesignWindow& window, const EventRecord& event);

} // namespace orvane
