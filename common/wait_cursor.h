#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace orvane {

/**
 * Shows the hourglass for as long as it lives, on every path out of a handler. Without a
 * graphical application (command-line tools, benchmarks) it does nothing.
 */
class WaitCursor
{
public:
    WaitCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool m_shown;
};

} // namespace orvane
