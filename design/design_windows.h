#pragma once

#include <QList>
#include <QString>

class QMdiArea;

namespace orvane {

class DesignWindow;

extern const QString kFirstDesignCaption; // "Dungeon Design"

/** The main window's area in which design windows open. */
void SetDesignArea(QMdiArea* area);
QMdiArea* designArea();

/** Creates the design window of slot (running its load), titles it and shows it in the area. */
DesignWindow* CreateDesignWindow(int slot, const QString& caption);

/** Opens a new design window in a free or new slot, captioned "Dungeon Design:" and its slot. */
DesignWindow* OpenDesignWindow();

/** The New command: refuses a sixth window with a message (nullptr), otherwise OpenDesignWindow. */
DesignWindow* NewDesignWindow();

/** The open design window of slot, or nullptr. */
DesignWindow* designWindow(int slot);
/** Every open design window, by slot. */
QList<DesignWindow*> openDesignWindows();

} // namespace orvane
