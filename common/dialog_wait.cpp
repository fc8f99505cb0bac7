#include "common/dialog_wait.h"

#include "common/dialog_exchange.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace orvane {

namespace {

QPointer<QWidget>& waitOwner()
{
    static QPointer<QWidget> owner;
    return owner;
}

/** Ends the wait when the dialog is hidden or closed without an answer. */
class HideWatcher : public QObject
{
public:
    explicit HideWatcher(std::function<void()> onHide) : m_onHide(std::move(onHide)) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            m_onHide();
        return false;
    }

private:
    std::function<void()> m_onHide;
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
    if (owner)
        owner->setEnabled(true);
    return exchange.State;
}

} // namespace orvane
