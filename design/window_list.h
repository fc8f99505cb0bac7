#pragma once

#include <QString>

namespace orvane {

class DesignWindow;

/** The separator above the list of windows at the end of the Window menu. */
extern const QString kWindowListSeparator; // "WINDOWLISTSEP"

/** The object name of the Window menu's item for the design window of slot. */
QString WindowListItemName(int slot);

/**
 * Lists the open design windows at the end of every design window's Window menu, below a
 * separator, as multiple-document frames do: "&1 " and its caption for the first by slot, and
 * so on, the active one checked. Choosing one activates it.
 */
void RegisterWindowList();

/** Writes every open design window's list again. The list follows by itself as windows open,
 * close, change caption or become active. */
void RefreshWindowLists();

/** Makes the design window of slot the active one in the main window's area, restoring it
 * when it is minimized. */
void ActivateDesignWindow(int slot);

} // namespace orvane
