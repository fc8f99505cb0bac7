/*
 * Keeps one queue of prepared answers for the link file choosers and plays each one as real mouse
 * clicks on the chooser's own widgets. The public functions feed, count or empty that queue, while
 * give does the clicking once a chooser is open, so an answer must be queued before the code that
 * opens the chooser runs.
 */
#include "link_chooser_driver.h"

#include "links/file_chooser.h"
#include "window_answers.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Answer
{
    bool cancel = false;
    QString path;
};

void give(orvane::LinkFileChooser* chooser, const Answer& answer)
{
    auto* cancel = chooser->findChild<QPushButton*>(QStringLiteral("Command2"));
    if (answer.cancel) {
        QTest::mouseClick(cancel, Qt::LeftButton);
        return;
    }
    const QFileInfo file(answer.path);
    auto* list = chooser->findChild<QListWidget*>(QStringLiteral("File1"));
    // A folder the chooser refuses yields an empty result, so it ends in the same failure branch
    // as a file that is not listed.
    const QList<QListWidgetItem*> found = chooser->setDirectory(file.absolutePath())
                                              ? list->findItems(file.fileName(), Qt::MatchExactly)
                                              : QList<QListWidgetItem*>();
    if (found.size() != 1) {
        ADD_FAILURE() << "the chooser does not list " << answer.path.toStdString();
        QTest::mouseClick(cancel, Qt::LeftButton);
        return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.first()).center());
    QTest::mouseClick(chooser->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
}

WindowAnswers<orvane::LinkFileChooser, Answer>& answers()
{
    // Built on first use and shared by the whole test program, so answers one test leaves behind
    // stay queued until they are cleared.
    static WindowAnswers<orvane::LinkFileChooser, Answer> a(give);
    return a;
}

} // namespace

void AnswerNextChooser(const QString& path)
{
    answers().queue({false, path});
}

void CancelNextChooser()
{
    answers().queue({true, {}});
}

int PendingChooserAnswers()
{
    return answers().pending();
}

void ClearChooserAnswers()
{
    answers().clear();
}
