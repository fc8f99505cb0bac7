/*
 * Plays a user at the file dialog by pressing its real controls. Tests queue answers beforehand,
 * and WindowAnswers hands them to give, which finds the controls by object name and ends by
 * clicking OK or Cancel.
 */
#include "file_dialog_driver.h"

#include "filedialog/file_dialog.h"
#include "window_answers.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One queued answer. With cancel set, the path and module are ignored.
struct Answer
{
    bool cancel = false;
    bool module = false;
    QString path;
};

void give(orvane::FileDlg* dialog, const Answer& answer)
{
    if (answer.cancel) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cancel")),
                          Qt::LeftButton);
        return;
    }
    const QFileInfo chosen(answer.path);
    // A missing folder fails the test, but Cancel is still clicked so that the dialog does not
    // stay open waiting.
    if (!dialog->enterDirectory(chosen.absolutePath())) {
        ADD_FAILURE() << "the file dialog cannot enter " << chosen.absolutePath().toStdString();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cancel")),
                          Qt::LeftButton);
        return;
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("FileEdit"));
    // Typing replaces the selected text; otherwise the name would be added to the pattern already
    // there.
    name->selectAll();
    QTest::keyClicks(name, chosen.fileName());
    if (answer.module) {
        auto* tick = dialog->findChild<QCheckBox*>(QStringLiteral("Check3D1"));
        if (!tick->isEnabled())
            ADD_FAILURE() << "\"Make Module\" is disabled in this file dialog";
        QTest::mouseClick(tick, Qt::LeftButton);
    }
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Ok")), Qt::LeftButton);
}

WindowAnswers<orvane::FileDlg, Answer>& answers()
{
    // One queue serves the whole process, so answers left by one test would reach the next unless
    // cleared.
    static WindowAnswers<orvane::FileDlg, Answer> a(give);
    return a;
}

} // namespace

void AnswerNextFileDialog(const QString& path)
{
    answers().queue({false, false, path});
}

void AnswerNextFileDialogAsModule(const QString& path)
{
    answers().queue({false, true, path});
}

void CancelNextFileDialog()
{
    answers().queue({true, false, {}});
}

int PendingFileDialogAnswers()
{
    return answers().pending();
}

void ClearFileDialogAnswers()
{
    answers().clear();
}
