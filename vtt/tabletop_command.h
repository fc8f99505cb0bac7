#pragma once

namespace orvane {

class DesignWindow;

/**
 * File > "Export for Virtual Tabletop...": asks for a file with the program's file dialog and
 * writes window's map there as a Universal VTT file with its walls, doors and lights, as
 * orvane-tool's dungeon export writes it (".dd2vtt" is added to a name without it).
 */
void ExportForTabletop(DesignWindow& window);

/** Adds the command to the design window's File menu, after Print. */
void RegisterTabletopExport();

} // namespace orvane
