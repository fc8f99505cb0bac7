#include "design/design_window.h"

#include "common/design_registry.h"
#include "common/help_launcher.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/twips.h"
#include "common/wait_cursor.h"
#include "common/window_openers.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_windows.h"
#include "design/ruler_strip.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

namespace orvane {

namespace {

// Places and sizes of the window's controls, in twips.
constexpr int kCanvasLeft = 180;
constexpr int kCanvasTop = 150;
constexpr QRect kHRuler(-180, -30, 32220, 180);
constexpr QRect kVRuler(-30, -210, 210, 32070);
constexpr QSize kCornerBox(420, 510);
constexpr QSize kStartSize(7830, 5595);

// The scroll ranges at start. A page too large for them gets ranges that reach its far edges,
// or its right and bottom would stay out of reach.
constexpr int kHScrollMax = 22510;
constexpr int kVScrollMax = 25458;
constexpr int kSmallChange = 100;
constexpr int kLargeChange = 500;

constexpr QRgb kCornerGrey = 0xffc0c0c0u;

const QString kExitQuestion = QStringLiteral("Current Dungeon Not Saved, Do You Wish To Exit?");
const QString kClearQuestion = QStringLiteral("Current Dungeon Not Saved, Do You Wish To Clear?");

constexpr int toPixels(int twips)
{
    return TwipsToPixels(twips);
}

// Pixel geometry from the edges, so that controls placed edge to edge in twips meet exactly.
QRect toPixels(const QRect& twips)
{
    const int left = toPixels(twips.x());
    const int top = toPixels(twips.y());
    return {left, top, toPixels(twips.x() + twips.width()) - left,
            toPixels(twips.y() + twips.height()) - top};
}

// The canvas starts this many pixels into a ruler strip.
int rulerOrigin(int canvasTwips, int rulerTwips)
{
    return toPixels(canvasTwips - rulerTwips);
}

RulerStrip* makeRuler(QWidget* parent, const QString& name, Qt::Orientation orientation,
                      QRect twips, int origin)
{
    auto* ruler = new RulerStrip(orientation, toPixels(twips).size(), origin, parent);
    ruler->setObjectName(name);
    return ruler;
}

QScrollBar* makeScrollBar(QWidget* parent, const QString& name, Qt::Orientation orientation,
                          int max)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    bar->setRange(0, max);
    bar->setSingleStep(kSmallChange);
    bar->setPageStep(kLargeChange);
    return bar;
}

} // namespace

DesignWindow::DesignWindow(int slot, QWidget* parent)
    : QWidget(parent), m_slot(slot), m_canvasTwips(kCanvasLeft, kCanvasTop),
      m_hRulerTwips(kHRuler.topLeft()), m_vRulerTwips(kVRuler.topLeft())
{
    setObjectName(QStringLiteral("Form2"));
    setProperty("Tag", QString::number(slot));
    createControls();
    createMenus();

    // Load. The events' start state (links) and the text and colour properties (tools) come from
    // the features' extensions at the end of the load.
    m_canvasTwips.setY(kCanvasTop);
    resize(toPixels(kStartSize.width()), toPixels(kStartSize.height()));
    layoutControls();
    setCanvasSizeInches(settings().WID, settings().HEI);
    ApplyDesignRegistrations(*this);
}

void DesignWindow::createControls()
{
    m_view = new CanvasView(m_canvas, this);
    m_hRuler = makeRuler(this, kHorizontalRulerName, Qt::Horizontal, kHRuler,
                         rulerOrigin(kCanvasLeft, kHRuler.x()));
    m_vRuler = makeRuler(this, kVerticalRulerName, Qt::Vertical, kVRuler,
                         rulerOrigin(kCanvasTop, kVRuler.y()));
    m_hScroll = makeScrollBar(this, kHorizontalScrollName, Qt::Horizontal, kHScrollMax);
    m_vScroll = makeScrollBar(this, kVerticalScrollName, Qt::Vertical, kVScrollMax);
    connect(m_hScroll, &QScrollBar::valueChanged, this, &DesignWindow::horizontalScrolled);
    connect(m_vScroll, &QScrollBar::valueChanged, this, &DesignWindow::verticalScrolled);
    connect(&m_canvas, &Canvas::resized, this, &DesignWindow::fitScrollRanges);
    connect(m_view, &CanvasView::zoomChanged, this, &DesignWindow::fitScrollRanges);

    m_corner = new QWidget(this);
    m_corner->setObjectName(QStringLiteral("Picture2"));
    m_corner->setAutoFillBackground(true);
    QPalette grey = m_corner->palette();
    grey.setColor(QPalette::Window, QColor::fromRgb(kCornerGrey));
    m_corner->setPalette(grey);

    // The magnifier panel lies on the canvas, hidden until the magnifier shows it.
    m_magnifier = new QWidget(m_view);
    m_magnifier->setObjectName(kMagnifierPanelName);
    m_magnifier->hide();

    // The rulers stay above the canvas that scrolls under them; the bars above everything.
    m_hRuler->raise();
    m_vRuler->raise();
    m_hScroll->raise();
    m_vScroll->raise();
    m_corner->raise();
    setFocusProxy(m_view);
}

QMenu* DesignWindow::menu(const QString& objectName) const
{
    for (QMenu* m : m_menus) {
        if (m->objectName() == objectName)
            return m;
    }
    for (QMenu* m : m_menus) {
        if (auto* sub = m->findChild<QMenu*>(objectName))
            return sub;
    }
    return nullptr;
}

namespace {

/** The item called name: a command, or the entry of a submenu of that name. */
QAction* findItem(const QMenu* menu, const QString& name)
{
    for (QAction* a : menu->actions()) {
        if (a->objectName() == name || (a->menu() && a->menu()->objectName() == name))
            return a;
    }
    return nullptr;
}

/** The item that a command placed at place goes before; nullptr for the menu's end. */
QAction* itemBefore(const QMenu* menu, const MenuPlace& place)
{
    QAction* next = place.item.isEmpty() ? nullptr : findItem(menu, place.item);
    if (!next || place.before)
        return next;
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(next);
    return at + 1 < items.size() ? items[at + 1] : nullptr;
}

} // namespace

QAction* DesignWindow::addCommand(const DesignCommand& command)
{
    QMenu* target = menu(command.place.menu);
    if (!target)
        return nullptr;
    // One item per name: a command added again replaces the one before.
    if (QAction* old = findItem(target, command.name)) {
        if (old->menu())
            delete old->menu();
        else
            delete old;
    }
    QAction* action = nullptr;
    if (command.submenu) {
        auto* sub = new QMenu(command.caption, target);
        sub->setObjectName(command.name);
        action = sub->menuAction();
    } else {
        action = new QAction(command.caption, target);
        action->setObjectName(command.name);
        QList<QKeySequence> keys = command.moreShortcuts;
        if (!command.shortcut.isEmpty())
            keys.prepend(command.shortcut);
        action->setShortcuts(keys);
        action->setCheckable(command.checkable);
        // Several design windows live in one main window: each one's shortcuts work inside it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (command.handler)
            connect(action, &QAction::triggered, this, [this, h = command.handler] { h(*this); });
        addAction(action);
    }
    target->insertAction(itemBefore(target, command.place), action);
    return action;
}

void DesignWindow::createMenus()
{
    auto makeMenu = [this](const QString& name, const QString& title) {
        auto* m = new QMenu(title, this);
        m->setObjectName(name);
        m_menus.append(m);
        return m;
    };
    auto item = [this](const QString& menu, const QString& name, const QString& caption,
                       void (DesignWindow::*handler)(), const QKeySequence& shortcut = {}) {
        DesignCommand c{name, caption, MenuPlace::AtEnd(menu), shortcut};
        if (handler)
            c.handler = [handler](DesignWindow& w) { (w.*handler)(); };
        return addCommand(c);
    };

    makeMenu(kFileMenu, QStringLiteral("&File "));
    item(kFileMenu, "NEWWINDOW", QStringLiteral("&New"), &DesignWindow::newWindow);
    item(kFileMenu, "regrid", QStringLiteral("&Regrid"), &DesignWindow::regrid);
    item(kFileMenu, "OCTGRID", QStringLiteral("&OctGrid"), &DesignWindow::octGrid);
    item(kFileMenu, kClearCommand, QStringLiteral("&Clear"), &DesignWindow::clearCanvas);
    menu(kFileMenu)->addSeparator()->setObjectName(kFileExitSeparator);
    item(kFileMenu, "xit", QStringLiteral("Exit"), &DesignWindow::exitWindow);

    makeMenu(kImageMenu, QStringLiteral("&Image"));
    m_snap = item(kImageMenu, kSnapToGridCommand, QStringLiteral("&Snap To Grid"), nullptr,
                  QKeySequence(Qt::CTRL | Qt::Key_G));
    m_snap->setCheckable(true);
    m_snap->setChecked(true);

    makeMenu(kLinkMenu, QStringLiteral("&Link"));

    makeMenu(kWindowMenu, QStringLiteral("&Window"));
    item(kWindowMenu, "TOLLS", QStringLiteral("&Tools"), &DesignWindow::showToolsPalette);
    item(kWindowMenu, "FILLLINESTYLES", QStringLiteral("&Fill/Line"),
         &DesignWindow::showFillLineWindow);
    item(kWindowMenu, kColorsWindowCommand, QStringLiteral("&Colors"),
         &DesignWindow::showColorsWindow);

    makeMenu(kSetupMenu, QStringLiteral("&Setup"));
    item(kSetupMenu, "GENERALSETUP", QStringLiteral("General"), &DesignWindow::generalSetup);
    item(kSetupMenu, "bombsetup", QStringLiteral("Bomb"), &DesignWindow::bombSetup);

    // Help is a command of the menu bar itself, as in the main window.
    m_help = new QAction(QStringLiteral("&Help"), this);
    m_help->setObjectName(QStringLiteral("HELPCOMMAND"));
    connect(m_help, &QAction::triggered, this, &DesignWindow::showHelp);
    addAction(m_help);
}

QList<QAction*> DesignWindow::menuBarItems() const
{
    QList<QAction*> items;
    for (QMenu* m : m_menus)
        items.append(m->menuAction());
    items.append(m_help);
    return items;
}

void DesignWindow::setCanvasSizeInches(float widthInches, float heightInches)
{
    // A size that cannot be made leaves the canvas as it was.
    m_canvas.resize(Canvas::inchesToPixels(widthInches, heightInches));
    m_view->refresh();
}

QWidget* DesignWindow::frame() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return const_cast<DesignWindow*>(this);
}

void DesignWindow::placeInFrame()
{
    frame()->setGeometry(0, 0, toPixels(kStartSize.width()), toPixels(kStartSize.height()));
}

bool DesignWindow::closeWindow()
{
    return frame()->close();
}

QSize DesignWindow::sizeHint() const
{
    return {toPixels(kStartSize.width()), toPixels(kStartSize.height())};
}

bool DesignWindow::snapToGrid() const
{
    return m_snap->isChecked();
}

DocumentRecord* DesignWindow::record() const
{
    DesignRegistry& registry = designRegistry();
    if (m_slot < 1 || m_slot > registry.highestSlot())
        return nullptr;
    return &registry.document(m_slot);
}

void DesignWindow::setModified(bool modified)
{
    if (DocumentRecord* r = record())
        r->Modified = modified;
}

bool DesignWindow::isModified() const
{
    const DocumentRecord* r = record();
    return r && r->Modified;
}

// Form_Resize: the bars along the bottom and right edges, the grey box in the corner between.
void DesignWindow::layoutControls()
{
    const int w = width() * kTwipsPerPixel;
    const int h = height() * kTwipsPerPixel;
    const int bar =
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_hScroll) * kTwipsPerPixel;
    m_hScrollTwips = QRect(0, h - bar - 10, std::max(0, w - 235), bar);
    m_vScrollTwips = QRect(w - bar - 10, 0, bar, std::max(0, h - 250));
    m_cornerTwips = QRect(QPoint(m_hScrollTwips.x() + m_hScrollTwips.width(),
                                 m_vScrollTwips.y() + m_vScrollTwips.height()),
                          kCornerBox);
    placeControls();
}

void DesignWindow::placeControls()
{
    m_view->move(toPixels(m_canvasTwips.x()), toPixels(m_canvasTwips.y()));
    m_hRuler->move(toPixels(m_hRulerTwips.x()), toPixels(m_hRulerTwips.y()));
    m_vRuler->move(toPixels(m_vRulerTwips.x()), toPixels(m_vRulerTwips.y()));
    m_hScroll->setGeometry(toPixels(m_hScrollTwips));
    m_vScroll->setGeometry(toPixels(m_vScrollTwips));
    m_corner->setGeometry(toPixels(m_cornerTwips));
}

bool DesignWindow::magnifierShown() const
{
    return m_magnifier->isVisibleTo(const_cast<DesignWindow*>(this));
}

void DesignWindow::fitScrollRanges()
{
    // Scrolled to its end, a bar brings the canvas's far edge (at its zoom) to the window's near
    // edge.
    m_hScroll->setMaximum(std::max(kHScrollMax, kCanvasLeft + m_view->width() * kTwipsPerPixel));
    m_vScroll->setMaximum(std::max(kVScrollMax, kCanvasTop + m_view->height() * kTwipsPerPixel));
}

void DesignWindow::horizontalScrolled(int value)
{
    if (magnifierShown())
        return;
    m_canvasTwips.setX(kCanvasLeft - value);
    m_hRulerTwips.setX(kHRuler.x() - value);
    placeControls();
}

void DesignWindow::verticalScrolled(int value)
{
    if (magnifierShown())
        return;
    m_canvasTwips.setY(kCanvasTop - value);
    m_vRulerTwips.setY(kVRuler.y() - value);
    placeControls();
}

void DesignWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutControls();
}

bool DesignWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        watchFrame();
    return QWidget::event(event);
}

// Inside the main window's area activation is the sub-window's; alone it is the window's own.
void DesignWindow::watchFrame()
{
    disconnect(m_frameWatch);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub)
        return;
    m_frameWatch = connect(sub, &QMdiSubWindow::windowStateChanged, this,
                           [this](Qt::WindowStates before, Qt::WindowStates now) {
                               const bool was = before.testFlag(Qt::WindowActive);
                               const bool is = now.testFlag(Qt::WindowActive);
                               if (is && !was)
                                   onActivate();
                               else if (was && !is)
                                   onDeactivate();
                           });
}

void DesignWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || frame() != this)
        return;
    if (isActiveWindow())
        onActivate();
    else
        onDeactivate();
}

void DesignWindow::onActivate()
{
    // The tools palette shows its stamp cursor on the canvas from here.
    emit activated();
}

void DesignWindow::onDeactivate()
{
    WaitCursor wait;
    m_view->refresh();
    emit deactivated();
}

void DesignWindow::showFrameNormal()
{
    QWidget* f = frame();
    if (f->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        f->showNormal();
}

bool DesignWindow::queryUnload()
{
    return !isModified() || AskYesNo(kExitQuestion);
}

void DesignWindow::closeEvent(QCloseEvent* event)
{
    if (!m_unloadConfirmed && !queryUnload()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
    // Closed by itself, the window takes its frame along; closed by the frame, this is a no-op.
    if (QWidget* f = frame(); f != this)
        f->close();
}

void DesignWindow::unload()
{
    if (DocumentRecord* r = record())
        r->Free = true;
    showFrameNormal();
    emit unloaded();
}

void DesignWindow::newWindow()
{
    NewDesignWindow();
}

void DesignWindow::regrid()
{
    WaitCursor wait;
    const Settings& s = settings();
    m_canvas.DrawGrid(s.OFF, s.ste, s.GRIDS);
}

void DesignWindow::octGrid()
{
    WaitCursor wait;
    const Settings& s = settings();
    m_canvas.DrawOctGrid(s.OFF, s.ste, s.GRIDS);
}

void DesignWindow::clearCanvas()
{
    // The events and the modified flag stay as they are.
    if (isModified() && !AskYesNo(kClearQuestion))
        return;
    m_canvas.clear();
}

void DesignWindow::exitWindow()
{
    closeWindow();
}

void DesignWindow::showToolsPalette()
{
    // A maximized design window would cover the palette.
    showFrameNormal();
    ShowNamedWindow(kToolsPaletteName);
}

void DesignWindow::showFillLineWindow()
{
    showFrameNormal();
    ShowNamedWindow(kFillLineWindowName);
}

void DesignWindow::showColorsWindow()
{
    showFrameNormal();
    ShowNamedWindow(kColorsWindowName);
}

void DesignWindow::generalSetup()
{
    ShowNamedWindow(kSetupDialogName);
}

void DesignWindow::bombSetup()
{
    ShowNamedWindow(kBombDialogName);
}

void DesignWindow::showHelp()
{
    StartHelp();
}

} // namespace orvane
