#pragma once

namespace orvane {

/** Events on the design windows: the event table, markers and Link menu of every window, and
 * the event-area tool, which makes events. */
void RegisterLinks();

} // namespace orvane
