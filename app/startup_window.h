#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class QTimer;

namespace orvane {

class MainWindow;

/** The start-up window "Form5": loads the settings, then opens the main window. */
class StartupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartupWindow(QWidget* parent = nullptr);

    /** The window's load: settings, data folder, start-up picture, then the 12-second timer.
     * A data folder that cannot be made is reported over the main window, not here. */
    void load();

    /** A dungeon (or picture) to load into design window 1 once the main window is up. */
    void openAtStart(const QString& path);

    /** The main window once it has been opened. */
    MainWindow* mainWindow() const;

public slots:
    /** The timer ran out: open the main window and go. */
    void openMainWindowByTimer();
    /** "Continue": open the main window at once, with the hourglass until it has loaded. */
    void continueNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showMainWindow();
    void leave();

    QTimer* m_timer;
    QImage m_picture;
    QPointer<MainWindow> m_main;
    QString m_dataFolderError; ///< told once the main window is up, so start-up goes on
    QString m_fileToOpen;
};

} // namespace orvane
