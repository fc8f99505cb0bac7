#include "common/dialog_wait.h"

#include "common/dialog_exchange.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <optional>

namespace orvane {

namespace {

QPointer<QWidget>& waitOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

/** True when widget lies inside owner, across window boundaries (a dialog parented to it). */
bool belongsTo(const QWidget* widget, const QWidget* owner)
{
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (w == owner)
            return true;
    }
    return false;
}

/**
 * Ends the wait when the dialog is closed or hidden by the program. A hide that the window
 * system sends (minimizing) leaves the dialog open, so it does not count.
 */
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(std::function<void()> onHide) : m_onHide(std::move(onHide)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_onHide();
        return false;
    }

private:
    std::function<void()> m_onHide;
};

/**
 * A disabled window disables every window parented to it, so a dialog that belongs to the
 * owner is lifted out of it for the wait (still shown above it) and put back afterwards.
 */
class Detach
{
public:
    Detach(QWidget* dialog, QWidget* owner) : m_dialog(dialog)
    {
        if (!owner || !belongsTo(dialog, owner))
            return;
        m_parent = dialog->parentWidget();
        m_flags = dialog->windowFlags();
        dialog->setParent(nullptr, *m_flags | Qt::Window);
        dialog->winId();
        if (QWindow* above = owner->window()->windowHandle())
            dialog->windowHandle()->setTransientParent(above);
    }
    ~Detach()
    {
        if (!m_dialog || !m_flags)
            return;
        if (!m_parent) {
            // The parent went during the wait and would have taken the dialog with it.
            m_dialog->deleteLater();
            return;
        }
        const bool shown = m_dialog->isVisible();
        m_dialog->setParent(m_parent, *m_flags);
        if (shown)
            m_dialog->show();
    }

private:
    QPointer<QWidget> m_dialog;
    QPointer<QWidget> m_parent;
    std::optional<Qt::WindowFlags> m_flags;
};

} // namespace

void SetWaitOwner(QWidget* owner)
{
    waitOwner() = owner;
}

qint16 WaitForAnswer(QWidget* dialog, qint16 waitingState, qint16 closedState)
{
    DialogExchange& exchange = DialogExchange::instance();
    exchange.State = waitingState;
    QPointer<QWidget> owner = waitOwner();
    // Disabling the owner takes the focus out of it, and once enabled its first widget (in
    // design window 1) would take it: the window the command acted on gets it back instead.
    QPointer<QWidget> focus = owner ? owner->window()->focusWidget() : nullptr;
    Detach detach(dialog, owner);
    if (owner)
        owner->setEnabled(false);

    QEventLoop loop;
    auto finishIfAnswered = [&] {
        if (exchange.State != waitingState)
            loop.quit();
    };
    auto finishUnanswered = [&] {
        if (exchange.State == waitingState)
            exchange.State = closedState;
        loop.quit();
    };
    const auto answered =
        QObject::connect(&exchange, &DialogExchange::answered, &loop, finishIfAnswered);
    const auto destroyed = QObject::connect(dialog, &QObject::destroyed, &loop, finishUnanswered);
    HideWatcher watcher(finishUnanswered);
    QPointer<QWidget> guarded = dialog;

    dialog->show();
    dialog->installEventFilter(&watcher);
    if (exchange.State == waitingState)
        loop.exec();

    QObject::disconnect(answered);
    QObject::disconnect(destroyed);
    if (guarded)
        guarded->removeEventFilter(&watcher);
    if (owner) {
        owner->setEnabled(true);
        if (focus && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        // Without a window manager nothing would be active once the dialog has gone.
        if (!QApplication::activeWindow())
            owner->window()->activateWindow();
    }
    return exchange.State;
}

} // namespace orvane
