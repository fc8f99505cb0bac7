#pragma once

#include <QString>
#include <functional>

namespace orvane {

/**
 * Windows that other windows show by name (the Setup dialog "Form4", the palettes "Form1",
 * "Form6", "Form7", the bomb dialog "Form8"): each registers how it is shown, so that a
 * design window can show them without knowing their classes.
 */
void RegisterWindowOpener(const QString& objectName, std::function<void()> open);
void UnregisterWindowOpener(const QString& objectName);
/** Forgets every opener, as before the first registration. */
void ResetWindowOpeners();
/** The opener registered for the name, or an empty function. */
std::function<void()> WindowOpener(const QString& objectName);
/** Shows the named window; false when no such window is registered. */
bool ShowNamedWindow(const QString& objectName);

} // namespace orvane
