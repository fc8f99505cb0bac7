#include "common/qt_prompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace orvane {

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

QString QtPrompter::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

} // namespace orvane
