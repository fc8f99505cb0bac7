#pragma once

namespace orvane {

/**
 * The tools palette and its tools, the Colors, Fill/Line and Bomb windows (shown by name: Form1,
 * Form6, Form7, Form8) and the tools' part of every design window.
 */
void RegisterToolsPalette();

} // namespace orvane
