#pragma once

namespace orvane {

/**
 * Starts the help viewer on the data folder's "orvane.hlp" without waiting for it; a help file
 * or viewer that cannot be read or started is reported in a message.
 */
void StartHelp();

} // namespace orvane
