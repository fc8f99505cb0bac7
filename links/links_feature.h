#pragma once

#include "tools/event_area_tool.h"

namespace orvane {

/** Events on the design windows: the event table, markers and Link menu of every window, and
 * the event-area tool's gestures, which make events. */
void RegisterLinks();

/** What the event-area tool does in a window with events: begin and finish an event there. */
EventAreaHooks LinkEventAreaHooks();

} // namespace orvane
