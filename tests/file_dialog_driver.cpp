#include "file_dialog_driver.h"

#include "filedialog/file_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Answer
{
    bool cancel = false;
    bool module = false;
    QString path;
};

struct Driver
{
    QQueue<Answer> answers;
    QPointer<orvane::FileDlg> lastAnswered;
    QTimer* timer = nullptr;
};

Driver& driver()
{
    static Driver d;
    return d;
}

orvane::FileDlg* openDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<orvane::FileDlg*>(w);
        if (dialog && dialog->isVisible() && dialog != driver().lastAnswered)
            return dialog;
    }
    return nullptr;
}

void give(orvane::FileDlg* dialog, const Answer& answer)
{
    if (answer.cancel) {
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cancel")),
                          Qt::LeftButton);
        return;
    }
    const QFileInfo chosen(answer.path);
    if (!dialog->enterDirectory(chosen.absolutePath())) {
        ADD_FAILURE() << "the file dialog cannot enter " << chosen.absolutePath().toStdString();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Cancel")),
                          Qt::LeftButton);
        return;
    }
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("FileEdit"));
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

void poll()
{
    Driver& d = driver();
    orvane::FileDlg* dialog = openDialog();
    if (!dialog || d.answers.isEmpty())
        return;
    d.lastAnswered = dialog;
    const Answer answer = d.answers.dequeue();
    if (d.answers.isEmpty())
        d.timer->stop();
    give(dialog, answer);
}

void queue(const Answer& answer)
{
    Driver& d = driver();
    if (!d.timer) {
        d.timer = new QTimer(qApp);
        d.timer->setInterval(10);
        QObject::connect(d.timer, &QTimer::timeout, poll);
    }
    d.answers.enqueue(answer);
    d.timer->start();
}

} // namespace

void AnswerNextFileDialog(const QString& path)
{
    queue({false, false, path});
}

void AnswerNextFileDialogAsModule(const QString& path)
{
    queue({false, true, path});
}

void CancelNextFileDialog()
{
    queue({true, false, {}});
}

int PendingFileDialogAnswers()
{
    return int(driver().answers.size());
}

void ClearFileDialogAnswers()
{
    Driver& d = driver();
    d.answers.clear();
    if (d.timer)
        d.timer->stop();
}
