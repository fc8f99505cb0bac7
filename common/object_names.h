#pragma once

#include <QString>

namespace orvane {

// Object names that more than one file uses for the same window, control or menu item: each
// is written here only, so that the file that names an object and those that find it by its
// name cannot drift apart.

// Windows, shown by name through their openers or found among the top-level windows.
inline const QString kMainWindowName = QStringLiteral("MDIForm1");
inline const QString kToolsPaletteName = QStringLiteral("Form1");
inline const QString kGraphicsLibraryName = QStringLiteral("Form3");
inline const QString kSetupDialogName = QStringLiteral("Form4");
inline const QString kColorsWindowName = QStringLiteral("Form6");
inline const QString kFillLineWindowName = QStringLiteral("Form7");
inline const QString kBombDialogName = QStringLiteral("Form8");
inline const QString kTableMakerName = QStringLiteral("Form10");
inline const QString kCalculatorName = QStringLiteral("Form12");
inline const QString kVariableControlCenterName = QStringLiteral("Form42");
inline const QString kAdventurePlayerName = QStringLiteral("FileViewer");

// Controls of the design window that the tools reach.
inline const QString kHorizontalRulerName = QStringLiteral("Picture5");
inline const QString kVerticalRulerName = QStringLiteral("Picture6");
inline const QString kMagnifierPanelName = QStringLiteral("Picture9");
inline const QString kHorizontalScrollName = QStringLiteral("HScroll1");
inline const QString kVerticalScrollName = QStringLiteral("VScroll1");

/** The tools palette's STAMP button, which the graphics library's Use presses. */
inline const QString kStampToolButtonName = QStringLiteral("GroupPush3D6");

// The design window's menus, and the items of theirs that other features place commands by.
inline const QString kFileMenu = QStringLiteral("FILEMENU");
inline const QString kImageMenu = QStringLiteral("IMAGEMENU");
inline const QString kLinkMenu = QStringLiteral("LINKMENU");
inline const QString kWindowMenu = QStringLiteral("WINDOWMENU");
inline const QString kSetupMenu = QStringLiteral("SETUPMENU");
/** File > Clear. */
inline const QString kClearCommand = QStringLiteral("Clearmenu");
/** The separator above File > Exit. */
inline const QString kFileExitSeparator = QStringLiteral("FILEEXITSEP");
/** Window > Colors. */
inline const QString kColorsWindowCommand = QStringLiteral("COLORSWINDOWS");
/** Image > Snap To Grid. */
inline const QString kSnapToGridCommand = QStringLiteral("STGRID");

// The Link menu's items and submenus (the kind items are named by LinkKindItems).
inline const QString kPerformLinkItem = QStringLiteral("PRELINK");
inline const QString kDeleteLinkItem = QStringLiteral("DELETELINK");
inline const QString kSetupLinkMenu = QStringLiteral("SETUPLINK");
inline const QString kTableLinkMenu = QStringLiteral("LTABLE");

} // namespace orvane
