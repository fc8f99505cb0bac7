/*
 * Runs each test from the program's starting state and destroys whatever top-level windows it
 * leaves, through a listener added to GoogleTest.
 */
#include "fresh_program_state.h"

#include "app/features.h"
#include "file_dialog_driver.h"
#include "link_chooser_driver.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QString& startFolder()
{
    static QString folder = QDir::currentPath();
    return folder;
}

class FreshProgramState : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override { ResetForNextTest(); }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        ClearFileDialogAnswers();
        ClearChooserAnswers();
        // Deleting one window can delete others in the list; their guarded pointers are then null,
        // and deleting null does nothing.
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            left.append(w);
        for (const QPointer<QWidget>& w : left)
            delete w.data();
        // Carries out pending deleteLater calls now, without waiting for an event loop to run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

void ResetForNextTest()
{
    QDir::setCurrent(startFolder());
    ClearFileDialogAnswers();
    ClearChooserAnswers();
    orvane::ResetProgramState();
}

void InstallFreshProgramState()
{
    startFolder() = QDir::currentPath();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
}
