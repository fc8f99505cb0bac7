/*
 * A small start-up window loads the settings and a picture, then hands over to the main window,
 * either when its timer runs out or when Continue is pressed. Both ways go through
 * showMainWindow(), which creates the main window, and end in leave(), which stops the timer and
 * disposes of this window. The file to open and a data folder error are kept in members until then
 * and passed on by copy.
 */
#include "app/startup_window.h"

#include "app/main_window.h"
#include "design/design_windows.h"
#include "common/about.h"
#include "common/program_paths.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/twips.h"
#include "common/wait_cursor.h"
#include "design/design_window.h"
#include "design/dungeon_commands.h"
#include "tools/graphics_provider.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace orvane {

namespace {
constexpr int kStartupDelayMs = 12000;
const QColor kStartupGrey(192, 192, 192);
} // namespace

StartupWindow::StartupWindow(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("Form5"));
    const QString version = QLatin1String(ProgramVersion());
    setWindowTitle(QStringLiteral("Velkor v") + version);
    setGeometry(TwipsRect(1275, 1125, 6315, 2205));
    // Must follow setGeometry(), whose size it freezes.
    setFixedSize(size());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kStartupGrey);
    setPalette(pal);

    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kStartupDelayMs);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &StartupWindow::openMainWindowByTimer);

    auto* title = new QLabel(QStringLiteral("<b>Velkor</b> v") + version, this);
    title->setGeometry(TwipsRect(2400, 240, 3700, 360));
    auto* credits = new QLabel(QStringLiteral("Dungeon maps and game material\n"
                                              "for the game master's table"),
                               this);
    credits->setGeometry(TwipsRect(2400, 660, 3700, 720));

    auto* proceed = new QPushButton(QStringLiteral("Continue"), this);
    proceed->setObjectName(QStringLiteral("Command3D1"));
    proceed->setGeometry(TwipsRect(4950, 1890, 1065, 255));
    connect(proceed, &QPushButton::clicked, this, &StartupWindow::continueNow);
}

// Only remembers the path. It has to be called before the main window is created, as the path is
// read at that moment.
void StartupWindow::openAtStart(const QString& path)
{
    m_fileToOpen = path;
}

// Null before the main window is opened and again after it is closed, since closing deletes it and
// the QPointer clears itself.
MainWindow* StartupWindow::mainWindow() const
{
    return m_main;
}

void StartupWindow::load()
{
    // Lets waiting events, such as the first paint, be handled before the loading starts.
    QCoreApplication::processEvents();
    LoadSettings([this] {
        m_dataFolderError.clear();
        EnsureDataFolder(DataFolder(), ShippedDataDir(), &m_dataFolderError);
        // The picture sits in the left part of the window, beside the labels.
        m_picture = QImage(TwipsToPixels(2200), height(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before anything is drawn on it.
        m_picture.fill(Qt::transparent);
        // A result of 0 leaves a null image, which paintEvent() skips, so the window then shows
        // just its labels and button.
        if (cmonster(m_picture, kStartupPicture) == 0)
            m_picture = QImage();
        update();
    });
    // Started after LoadSettings() has returned, so loading time does not use up the 12 seconds.
    m_timer->start();
}

void StartupWindow::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

void StartupWindow::showMainWindow()
{
    if (!m_main) {
        m_main = new MainWindow;
        m_main->setAttribute(Qt::WA_DeleteOnClose);
        // Without a window manager a maximized window keeps its size: give it the screen.
        if (QScreen* screen = m_main->screen())
            m_main->setGeometry(screen->availableGeometry());
        m_main->showMaximized();
        m_main->load();
        // The lambda holds copies because this window may be gone when it runs. With m_main as
        // context, the call is dropped if the main window is destroyed first.
        if (!m_dataFolderError.isEmpty() || !m_fileToOpen.isEmpty()) {
            // After the load (and Continue's canvas size), so that a box stands over the main
            // window and blocks nothing.
            QTimer::singleShot(0, m_main, [error = m_dataFolderError, file = m_fileToOpen] {
                // The folder error is shown before the file is opened. For /maps/keep.dat the last
                // argument of OpenDungeon() is /maps.
                if (!error.isEmpty())
                    ShowMessage(error, MsgInformation);
                if (DesignWindow* first = designWindow(1); first && !file.isEmpty())
                    OpenDungeon(*first, file, QFileInfo(file).absolutePath());
            });
        }
    }
    m_main->show();
}

void StartupWindow::openMainWindowByTimer()
{
    showMainWindow();
    leave();
}

void StartupWindow::continueNow()
{
    {
        // The inner block ends the life of this object before leave() is called.
        WaitCursor wait;
        showMainWindow();
        for (DesignWindow* w : openDesignWindows())
            w->setCanvasSizeInches(settings().WID, settings().HEI);
    }
    leave();
}

void StartupWindow::leave()
{
    // The timer goes with the window, so the main window is opened once only.
    m_timer->stop();
    close();
    // Deletion is deferred because the call comes from a signal of the button or timer, both
    // children of this window; deleting at once would destroy the sender in mid-signal.
    deleteLater();
}

} // namespace orvane
