#include "app/features.h"
#include "design/canvas.h"

#include <QApplication>
#include <gtest/gtest.h>

// Window tests run on the offscreen platform, so they need no display.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    orvane::AllowCanvasSizedPictures(); // as each program does at its start
    orvane::RegisterFeatures();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
