#pragma once

namespace orvane {

/**
 * Registers every feature's design-window commands, per-window parts and named windows. The
 * program calls it once before its first window, and so does the test program.
 */
void RegisterFeatures();

/**
 * Puts every program-wide value, hook and registration back as a fresh program has them
 * before its main window loads, then registers the features again. Windows are not touched.
 * The test programs call it before each test, so no test sees what another left.
 */
void ResetProgramState();

} // namespace orvane
