#include "app/app_icon.h"
#include "app/editor_arguments.h"
#include "app/features.h"
#include "app/widget_report.h"
#include "app/startup_window.h"
#include "common/about.h"
#include "common/qt_prompter.h"
#include "design/canvas.h"
#include "common/profile.h"
#include "common/qt_prompter.h"
#include "common/stop_cleanup.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    // Answered before Qt starts: no display is needed and no window or data folder is made.
    const int answered =
        orvane::AnswerAbout(orvane::FindAboutRequest(argc, argv), "orvane", orvane::kEditorHelp);
    if (answered >= 0)
        return answered;

    orvane::InstallStopCleanup();
    orvane::settingsProfile(); // a relative ORVANE_PROFILE names a file of the starting folder
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setApplicationVersion(QLatin1String(orvane::ProgramVersion()));
    // The menu entry's name: Wayland shows its icon for the program's windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    const orvane::EditorArguments arguments =
        orvane::ParseEditorArguments(QApplication::arguments(), QDir::currentPath());
    if (!arguments.error.isEmpty()) {
        std::fprintf(stderr, "orvane: %s\n", arguments.error.toLocal8Bit().constData());
        return 1;
    }
    QApplication::setWindowIcon(orvane::AppIcon());
    orvane::AllowCanvasSizedPictures();
    orvane::QtPrompter prompter;
    orvane::setDefaultPrompter(&prompter);
    orvane::RegisterFeatures();
    orvane::StartWidgetReportFromEnvironment();

    auto* startup = new orvane::StartupWindow;
    startup->openAtStart(arguments.file);
    startup->show();
    startup->load();
    const int status = QApplication::exec();
    orvane::setDefaultPrompter(nullptr);
    return status;
}
