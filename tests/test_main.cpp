#include "app/features.h"
#include "design/canvas.h"
#include "file_dialog_driver.h"
#include "link_chooser_driver.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

/**
 * Every test starts from the program's start state and in the folder the run started in, and
 * leaves no window behind, so that what one test did never reaches the next.
 */
class FreshProgramState : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override
    {
        QDir::setCurrent(m_folder);
        ClearFileDialogAnswers();
        ClearChooserAnswers();
        orvane::ResetProgramState();
    }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        ClearFileDialogAnswers();
        ClearChooserAnswers();
        QList<QPointer<QWidget>> left;
        for (QWidget* w : QApplication::topLevelWidgets())
            left.append(w);
        for (const QPointer<QWidget>& w : left)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    const QString m_folder = QDir::currentPath();
};

} // namespace

// Window tests run on the offscreen platform, so they need no display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvane::AllowCanvasSizedPictures(); // as each program does at its start
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProgramState);
    return RUN_ALL_TESTS();
}
