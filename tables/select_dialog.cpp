/*
 * Asks a question with two buttons and makes the caller wait for one of them. AskChoice publishes
 * the question in the shared DialogExchange, opens the dialog and waits; a button click goes
 * through answer, which records the choice in the same exchange and then closes. Until that has
 * happened, closeEvent and reject keep the dialog open.
 */
#include "tables/select_dialog.h"

#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/object_names.h"
#include "common/top_level_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

SelectDialog::SelectDialog(const QString& question, const QString& first, const QString& second,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Select"));
    // AskChoice never deletes the dialog; closing it does.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* label = new QLabel(question, this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    label->setMinimumWidth(320);
    auto* left = new QPushButton(first, this);
    left->setObjectName(QStringLiteral("Command3D1"));
    auto* right = new QPushButton(second, this);
    right->setObjectName(QStringLiteral("Command3D2"));
    for (QPushButton* b : {left, right}) {
        // Neither button may become the automatic default, so Enter is not silently tied to one of
        // the choices.
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    connect(left, &QPushButton::clicked, this, [this] { answer(ExchangeFirst); });
    connect(right, &QPushButton::clicked, this, [this] { answer(ExchangeSecond); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(left);
    buttons->addStretch(1);
    buttons->addWidget(right);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(label);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The order matters: closeEvent refuses while m_answered is false, and the choice is in the
// exchange before the dialog goes away.
void SelectDialog::answer(qint16 choice)
{
    m_answered = true;
    DialogExchange::instance().answer(choice);
    close();
}

void SelectDialog::closeEvent(QCloseEvent* event)
{
    // QDialog's own close would reject, which this dialog refuses.
    if (m_answered)
        event->accept();
    else
        event->ignore();
}

int AskChoice(const QString& question, const QString& first, const QString& second)
{
    // The exchange is one shared object, so these texts replace those of the question before.
    DialogExchange& exchange = DialogExchange::instance();
    exchange.Prompt = question;
    exchange.Choice1 = first;
    exchange.Choice2 = second;
    auto* dialog = new SelectDialog(question, first, second, TopLevelWindow(kMainWindowName));
    // The dialog cannot be closed unanswered; should it vanish all the same, the second
    // choice is the cautious one.
    const qint16 state = WaitForAnswer(dialog, ExchangeWaiting, ExchangeSecond);
    // Anything but the first choice counts as the second.
    return state == ExchangeFirst ? 1 : 2;
}

} // namespace orvane
