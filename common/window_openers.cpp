/*
 * Keeps one program-wide table from object names to functions that show windows, so that callers
 * need only the name.
 */
#include "common/window_openers.h"

#include <QHash>

namespace orvane {

namespace {
QHash<QString, std::function<void()>>& openers()
{
    static QHash<QString, std::function<void()>> table;
    return table;
}
} // namespace

void RegisterWindowOpener(const QString& objectName, std::function<void()> open)
{
    // Registering a name again replaces its earlier opener.
    openers().insert(objectName, std::move(open));
}

void UnregisterWindowOpener(const QString& objectName)
{
    openers().remove(objectName);
}

void ResetWindowOpeners()
{
    openers().clear();
}

std::function<void()> WindowOpener(const QString& objectName)
{
    // For an unknown name value() returns a default-constructed, hence empty, function.
    return openers().value(objectName);
}

bool ShowNamedWindow(const QString& objectName)
{
    const auto it = openers().constFind(objectName);
    if (it == openers().constEnd())
        return false;
    (*it)();
    return true;
}

} // namespace orvane
