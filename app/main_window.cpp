#include "app/main_window.h"

#include "app/app_icon.h"
#include "app/setup_dialog.h"
#include "common/design_registry.h"
#include "common/dialog_wait.h"
#include "common/drawing_state.h"
#include "common/help_launcher.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/twips.h"
#include "common/window_openers.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_drop.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace orvane {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), m_area(new QMdiArea(this))
{
    setObjectName(kMainWindowName);
    setWindowTitle(kProgramTitle);
    setWindowIcon(AppIcon());
    setGeometry(TwipsRect(1170, 2730, 7365, 4020));
    m_area->setObjectName(QStringLiteral("MDIArea"));
    m_area->setBackground(palette().dark());
    setCentralWidget(m_area);
    buildMenus();
    connect(m_area, &QMdiArea::subWindowActivated, this, &MainWindow::showMenusOf);

    SetDesignArea(m_area);
    SetWaitOwner(this);
    // Files dropped beside the design windows open in new ones.
    AcceptFileDrops(*this, 0, OpenDroppedFiles);
    RegisterWindowOpener(kSetupDialogName, [this] { showSetup(); });
}

MainWindow::~MainWindow()
{
    UnregisterWindowOpener(kSetupDialogName);
    // Design windows die with the area; the registry must not keep pointing at them.
    designRegistry().clear();
}

void MainWindow::buildMenus()
{
    auto action = [this](const char* name, const QString& caption, auto handler) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    auto* file = new QMenu(QStringLiteral("&File"), this);
    file->setObjectName(QStringLiteral("Filemenu"));
    file->addAction(action("NEWDUNGEON", QStringLiteral("&New"), [] { NewDesignWindow(); }));
    file->addAction(action("xit", QStringLiteral("E&xit"), [this] { close(); }));

    auto* setup = new QMenu(QStringLiteral("&Setup"), this);
    setup->setObjectName(QStringLiteral("SETUPMENU"));
    setup->addAction(action("GENERALSETUP", QStringLiteral("General"), [this] { showSetup(); }));
    setup->addAction(
        action("BOMBSTUP", QStringLiteral("Bomb"), [] { ShowNamedWindow(kBombDialogName); }));

    // Help is a command of the menu bar itself, with no submenu.
    QAction* help = action("helcp", QStringLiteral("&Help"), [] { StartHelp(); });

    m_ownMenus = {file->menuAction(), setup->menuAction(), help};
    menuBar()->addActions(m_ownMenus);
}

void MainWindow::showMenusOf(QMdiSubWindow* sub)
{
    if (auto* design = sub ? qobject_cast<DesignWindow*>(sub->widget()) : nullptr) {
        menuBar()->clear();
        menuBar()->addActions(design->menuBarItems());
        return;
    }
    // A child without menus of its own (the adventure player) shows the frame's menus.
    if (sub) {
        menuBar()->clear();
        menuBar()->addActions(m_ownMenus);
        return;
    }
    // No window is active while focus is on a palette or dialog, or while the last design
    // window closes: the frame's own menus come back only once no design window is left.
    QTimer::singleShot(0, this, [this] {
        if (openDesignWindows().isEmpty()) {
            menuBar()->clear();
            menuBar()->addActions(m_ownMenus);
        }
    });
}

void MainWindow::load()
{
    QCoreApplication::processEvents();
    // Until the tools palette gives its own, its fill colour and font are the defaults.
    StartDrawingState(Qt::black, QApplication::font(), Qt::black);
    // The palettes are shown as soon as they exist (their own windows register themselves).
    for (const QString& palette : {kToolsPaletteName, kColorsWindowName, kFillLineWindowName}) {
        ShowNamedWindow(palette);
        QCoreApplication::processEvents();
    }
    DesignRegistry& registry = designRegistry();
    registry.reset();
    CreateDesignWindow(1, kFirstDesignCaption);
    registry.document(1).Modified = false;
}

void MainWindow::showSetup()
{
    if (!m_setup) {
        m_setup = new SetupDialog(this);
        m_setup->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_setup->show();
    m_setup->raise();
    m_setup->activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Every design window is asked first; one No keeps everything open.
    const QList<DesignWindow*> windows = openDesignWindows();
    for (DesignWindow* w : windows) {
        if (!w->queryUnload()) {
            event->ignore();
            return;
        }
    }
    for (DesignWindow* w : windows)
        w->setUnloadConfirmed(true);
    m_area->closeAllSubWindows();
    event->accept();
}

} // namespace orvane
