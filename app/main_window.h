#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace orvane {

class SetupDialog;

/** The main window "MDIForm1": holds every other window; its menu bar shows the active design
 * window's menus. */
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /** The window's load: program-wide start values, the palettes and design window 1. */
    void load();

    QMdiArea* mdiArea() const { return m_area; }
    /** The Setup dialog, shown without waiting (one at a time). */
    void showSetup();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void showMenusOf(QMdiSubWindow* sub);

    QMdiArea* m_area;
    QList<QAction*> m_ownMenus;
    QPointer<SetupDialog> m_setup;
};

} // namespace orvane
