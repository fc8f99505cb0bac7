#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace orvane {

/** Shows the hourglass for as long as it lives, on every path out of a handler. */
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace orvane
