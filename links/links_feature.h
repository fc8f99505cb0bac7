#pragma once

namespace orvane {

/** Events on the design windows: the event table, markers and Link menu of every window. */
void RegisterLinks();

} // namespace orvane
