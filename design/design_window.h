#pragma once

#include "design/canvas.h"

#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QAction;
class QMenu;
class QScrollBar;

namespace orvane {

class CanvasView;
class RulerStrip;
struct DesignCommand;
struct DocumentRecord;

/**
 * The design window Form2 of registry slot slot(): one dungeon's canvas (Picture1) with its
 * rulers (Picture5, Picture6), scroll bars (HScroll1, VScroll1), corner box (Picture2) and
 * menus. The place of every control is kept in twips (15 to a pixel), which layout and scrolling
 * work in; widget geometry follows from it.
 *
 * The window has no menu bar of its own: the main window shows menuBarItems() while it is
 * active. Features add commands and per-window parts through design_commands.h.
 */
class DesignWindow : public QWidget
{
    Q_OBJECT
public:
    /** Runs the window's load: controls, menus, window size and a canvas of WID x HEI inches. */
    explicit DesignWindow(int slot, QWidget* parent = nullptr);

    int slot() const { return m_slot; }
    Canvas& canvas() { return m_canvas; }
    const Canvas& canvas() const { return m_canvas; }
    CanvasView* canvasView() const { return m_view; }

    /** Sizes the canvas in inches (96 pixels each), keeping what is drawn. */
    void setCanvasSizeInches(float widthInches, float heightInches);

    /** The sub-window that holds this window in the main window's area, else the window itself. */
    QWidget* frame() const;
    /** Puts frame() at the top left of its area at its start size, 7830 x 5595 twips. */
    void placeInFrame();
    /** Closes frame() through the usual questions; true when it closed. */
    bool closeWindow();

    /** The drop-down menus in menu-bar order: "&File ", "&Image", "&Link", "&Window", "&Setup". */
    QList<QMenu*> menus() const { return m_menus; }
    /** What the main window's menu bar shows while this window is active: the menus and the
     * "&Help" command. */
    QList<QAction*> menuBarItems() const;
    /** The menu or submenu with that object name (kFileMenu ...), or nullptr. */
    QMenu* menu(const QString& objectName) const;
    /** Adds command to this window at its place, replacing an item of the same name in that
     * menu; nullptr for an unknown menu. For a submenu, its entry in the menu. */
    QAction* addCommand(const DesignCommand& command);

    /** Asks before an unsaved dungeon is closed; true when the window may close. */
    bool queryUnload();
    /** Lets the next close skip queryUnload(), for a caller that has asked already. */
    void setUnloadConfirmed(bool confirmed) { m_unloadConfirmed = confirmed; }

    /** The check mark of Image > Snap To Grid. */
    bool snapToGrid() const;

    /** Marks the dungeon changed since it was last saved, or not (its registry record). */
    void setModified(bool modified = true);
    bool isModified() const;

    QPoint canvasPosTwips() const { return m_canvasTwips; }
    QPoint horizontalRulerPosTwips() const { return m_hRulerTwips; }
    QPoint verticalRulerPosTwips() const { return m_vRulerTwips; }
    QRect horizontalScrollTwips() const { return m_hScrollTwips; }
    QRect verticalScrollTwips() const { return m_vScrollTwips; }
    QRect cornerBoxTwips() const { return m_cornerTwips; }

    QSize sizeHint() const override;

public slots:
    // Menu commands.
    void newWindow();
    void regrid();
    void octGrid();
    void clearCanvas();
    void exitWindow();
    void showToolsPalette();
    void showFillLineWindow();
    void showColorsWindow();
    void generalSetup();
    void bombSetup();
    void showHelp();

signals:
    /** The window became the active design window. */
    void activated();
    /** Another window became active. */
    void deactivated();
    /** The window closed: its slot is free again. */
    void unloaded();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls();
    void createMenus();

    void layoutControls();
    void placeControls();
    void fitScrollRanges();
    void horizontalScrolled(int value);
    void verticalScrolled(int value);
    bool magnifierShown() const;

    void watchFrame();
    void onActivate();
    void onDeactivate();
    void showFrameNormal();
    void unload();
    DocumentRecord* record() const;

    const int m_slot;
    Canvas m_canvas;
    CanvasView* m_view = nullptr;
    RulerStrip* m_hRuler = nullptr;
    RulerStrip* m_vRuler = nullptr;
    QScrollBar* m_hScroll = nullptr;
    QScrollBar* m_vScroll = nullptr;
    QWidget* m_corner = nullptr;
    QWidget* m_magnifier = nullptr;
    QAction* m_snap = nullptr;
    QAction* m_help = nullptr;
    QList<QMenu*> m_menus;
    QMetaObject::Connection m_frameWatch;
    bool m_unloadConfirmed = false;

    QPoint m_canvasTwips;
    QPoint m_hRulerTwips;
    QPoint m_vRulerTwips;
    QRect m_hScrollTwips;
    QRect m_vScrollTwips;
    QRect m_cornerTwips;
};

} // namespace orvane
