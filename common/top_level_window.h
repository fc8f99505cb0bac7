#pragma once

#include <QString>

class QWidget;

namespace orvane {

/** The top-level window with that object name (the main window "MDIForm1", a palette), or null. */
QWidget* TopLevelWindow(const QString& objectName);

} // namespace orvane
