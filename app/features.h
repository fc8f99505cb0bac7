#pragma once

namespace orvane {

/**
 * Registers every feature's design-window commands, per-window parts and named windows. The
 * program calls it once before its first window, and so does the test program.
 */
void RegisterFeatures();

} // namespace orvane
