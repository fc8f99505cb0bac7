/*
 * Keeps at most one player and one control center known at a time and shows them in the main
 * window's area. Showing creates a window when none is known and otherwise brings the existing one
 * back, and the same functions are registered as openers by name. A close makes the window
 * forgotten at once, so the next request builds a new one instead of reviving one about to be
 * deleted.
 */
#include "adventure/adventure_windows.h"

#include "adventure/adventure_player.h"
#include "adventure/variable_control_center.h"
#include "common/object_names.h"
#include "common/window_openers.h"
#include "common/window_placement.h"
#include "design/design_windows.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>

namespace orvane {

namespace {

// A guarded pointer also becomes null when the window is destroyed without a close, for example
// along with its parent.
QPointer<AdventurePlayer>& player()
{
    static QPointer<AdventurePlayer> p;
    return p;
}

QPointer<VariableControlCenter>& controlCenter()
{
    static QPointer<VariableControlCenter> c;
    return c;
}

/** Forgets a window as soon as it closes, before its deferred deletion. */
class CloseWatcher : public QObject
{
public:
    CloseWatcher(QWidget* window, std::function<void()> forget)
        : QObject(window), m_forget(std::move(forget))
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            m_forget();
        // The event is only observed; returning true would keep it from the window.
        return false;
    }

private:
    std::function<void()> m_forget;
};

/** Puts window into the main window's area (a child of the main window) and shows it. */
void showChild(QWidget* window, bool fresh)
{
    QMdiArea* area = designArea();
    // Wrapping and delete-on-close are set up once. A window shown again already has its frame.
    if (fresh) {
        if (area) {
            QMdiSubWindow* sub = area->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->adjustSize();
        } else {
            window->setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    // Looked up through the parent, so it finds the frame just made as well as that of a window
    // shown again.
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QWidget* frame = sub ? static_cast<QWidget*>(sub) : window;
    frame->show();
    window->show();
    // Placed on first showing alone, so a window that comes back keeps its position.
    if (sub && fresh)
        PlaceClearOfPalettes(sub);
    if (sub && area)
        area->setActiveSubWindow(sub);
    frame->raise();
    frame->activateWindow();
}

} // namespace

AdventurePlayer* ShowAdventurePlayer()
{
    // Must be read before the window is created, as the pointer is set afterwards.
    const bool fresh = !player();
    if (fresh) {
        player() = new AdventurePlayer;
        new CloseWatcher(player(), [] { player() = nullptr; });
    }
    showChild(player(), fresh);
    return player();
}

VariableControlCenter* ShowVariableControlCenter()
{
    const bool fresh = !controlCenter();
    if (fresh) {
        controlCenter() = new VariableControlCenter;
        new CloseWatcher(controlCenter(), [] { controlCenter() = nullptr; });
    }
    showChild(controlCenter(), fresh);
    return controlCenter();
}

AdventurePlayer* adventurePlayer()
{
    return player();
}

VariableControlCenter* variableControlCenter()
{
    return controlCenter();
}

void RegisterAdventureWindows()
{
    RegisterWindowOpener(kAdventurePlayerName, [] { ShowAdventurePlayer(); });
    RegisterWindowOpener(kVariableControlCenterName, [] { ShowVariableControlCenter(); });
}

} // namespace orvane
