#include "design/canvas.h"
#include "fresh_program_state.h"

#include <QApplication>
#include <gtest/gtest.h>

// Window tests run on the offscreen platform, so they need no display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvane::AllowCanvasSizedPictures(); // as each program does at its start
    ::testing::InitGoogleTest(&argc, argv);
    InstallFreshProgramState();
    return RUN_ALL_TESTS();
}
