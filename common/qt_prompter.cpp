#include "common/qt_prompter.h"

#include <QApplication>
#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace orvane {

namespace {

QMessageBox::Icon iconOf(int type)
{
    switch (type) {
    case MsgCritical:
        return QMessageBox::Critical;
    case MsgQuestion:
        return QMessageBox::Question;
    case MsgWarning:
    case MsgRetryCancel:
        return QMessageBox::Warning;
    default:
        return QMessageBox::Information;
    }
}

/**
 * Closes its notice at the next key anywhere in the program and lets the key go on. Where the
 * platform gave the notice the keyboard all the same, the key goes to the widget the user
 * typed in, which gets the keyboard back.
 */
class CloseAtNextKey : public QObject
{
public:
    CloseAtNextKey(QMessageBox* notice, QWidget* typist)
        : QObject(notice), m_notice(notice), m_typist(typist)
    {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        qApp->removeEventFilter(this);
        auto* target = qobject_cast<QWidget*>(watched);
        const bool taken = target && target->window() == m_notice;
        m_notice->close();
        if (!taken || !m_typist)
            return false;
        m_typist->window()->activateWindow();
        m_typist->setFocus(Qt::OtherFocusReason);
        const auto* typed = static_cast<QKeyEvent*>(event);
        QKeyEvent key(QEvent::KeyPress, typed->key(), typed->modifiers(), typed->text(),
                      typed->isAutoRepeat(), ushort(typed->count()));
        QCoreApplication::sendEvent(m_typist, &key);
        return true;
    }

private:
    QMessageBox* m_notice;
    QPointer<QWidget> m_typist;
};

} // namespace

QtPrompter::~QtPrompter()
{
    delete m_notice.data();
}

int QtPrompter::message(const QString& text, int type, const QString& title)
{
    QWidget* parent = QApplication::activeWindow();
    switch (type) {
    case MsgQuestion:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
                       QMessageBox::Yes
                   ? AnswerYes
                   : AnswerNo;
    case MsgRetryCancel:
        return QMessageBox::warning(parent, title, text, QMessageBox::Retry | QMessageBox::Cancel) ==
                       QMessageBox::Retry
                   ? AnswerRetry
                   : AnswerCancel;
    case MsgCritical:
        QMessageBox::critical(parent, title, text);
        break;
    case MsgWarning:
        QMessageBox::warning(parent, title, text);
        break;
    default:
        QMessageBox::information(parent, title, text);
        break;
    }
    return AnswerOk;
}

void QtPrompter::notice(const QString& text, int type, const QString& title)
{
    // The user types where the keyboard is, or where the notice shown hands the keys on to.
    QWidget* typist = QApplication::focusWidget();
    if (m_notice && (!typist || typist->window() == m_notice))
        typist = m_typist;
    m_typist = typist;
    // Closed, not deleted: the notice shown may be handing on the key that led here.
    if (m_notice)
        m_notice->close();
    auto* box = new QMessageBox(iconOf(type), title, text, QMessageBox::Ok,
                                QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    new CloseAtNextKey(box, typist);
    m_notice = box;
    box->show();
}

QString QtPrompter::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

} // namespace orvane
