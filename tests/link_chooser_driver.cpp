#include "link_chooser_driver.h"

#include "links/file_chooser.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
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
    QString path;
};

struct Driver
{
    QQueue<Answer> answers;
    QPointer<orvane::LinkFileChooser> lastAnswered;
    QTimer* timer = nullptr;
};

Driver& driver()
{
    static Driver d;
    return d;
}

orvane::LinkFileChooser* openChooser()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* chooser = qobject_cast<orvane::LinkFileChooser*>(w);
        if (chooser && chooser->isVisible() && chooser != driver().lastAnswered)
            return chooser;
    }
    return nullptr;
}

void give(orvane::LinkFileChooser* chooser, const Answer& answer)
{
    auto* cancel = chooser->findChild<QPushButton*>(QStringLiteral("Command2"));
    if (answer.cancel) {
        QTest::mouseClick(cancel, Qt::LeftButton);
        return;
    }
    const QFileInfo file(answer.path);
    auto* list = chooser->findChild<QListWidget*>(QStringLiteral("File1"));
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

void poll()
{
    Driver& d = driver();
    orvane::LinkFileChooser* chooser = openChooser();
    if (!chooser || d.answers.isEmpty())
        return;
    d.lastAnswered = chooser;
    const Answer answer = d.answers.dequeue();
    if (d.answers.isEmpty())
        d.timer->stop();
    give(chooser, answer);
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

void AnswerNextChooser(const QString& path)
{
    queue({false, path});
}

void CancelNextChooser()
{
    queue({true, {}});
}

int PendingChooserAnswers()
{
    return int(driver().answers.size());
}

void ClearChooserAnswers()
{
    Driver& d = driver();
    d.answers.clear();
    if (d.timer)
        d.timer->stop();
}
