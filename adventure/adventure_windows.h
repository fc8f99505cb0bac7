#pragma once

namespace orvane {

class AdventurePlayer;
class VariableControlCenter;

/** Registers the openers of the adventure player "FileViewer" and the control center "Form42". */
void RegisterAdventureWindows();

/** Shows the adventure player in the main window's area; a hidden one comes back with its
 * story, otherwise a new one opens on "intro.txt". */
AdventurePlayer* ShowAdventurePlayer();
/** Shows the Variable Control Center in the main window's area, opening it when needed. */
VariableControlCenter* ShowVariableControlCenter();

/** The open windows, or nullptr. */
AdventurePlayer* adventurePlayer();
VariableControlCenter* variableControlCenter();

} // namespace orvane
