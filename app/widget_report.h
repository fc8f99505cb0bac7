#pragma once

namespace orvane {

/**
 * For tests that drive the real program through the X server: when $ORVANE_WIDGET_REPORT names a
 * file, the program writes the visible widgets and menu items there several times a second, one
 * JSON object a line (object name, class, window, global geometry, enabled, text), so that a
 * driver finds controls by name instead of by fixed pixel positions. Does nothing otherwise.
 */
void StartWidgetReportFromEnvironment();

} // namespace orvane
