/*
 * Finds a window by scanning the application's current top-level widgets; the first exact name
 * match wins.
 */
#include "common/top_level_window.h"

#include <QApplication>
#include <QWidget>

namespace orvane {

QWidget* TopLevelWindow(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == objectName)
            return w;
    }
    return nullptr;
}

} // namespace orvane
