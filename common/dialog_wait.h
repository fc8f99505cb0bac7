#pragma once

#include <QtGlobal>

class QWidget;

namespace orvane {

/** The window that is disabled while a dialog is waited on (the main window). */
void SetWaitOwner(QWidget* owner);

/**
 * Sets the exchange's State to waitingState, disables the owner, shows dialog and runs the
 * window events until the dialog answers through DialogExchange::answer with another state, or
 * is closed or destroyed without answering, which answers closedState. Enables the owner again
 * and returns the State.
 */
qint16 WaitForAnswer(QWidget* dialog, qint16 waitingState, qint16 closedState);

} // namespace orvane
