#include "app/app_icon.h"
#include "app/features.h"
#include "app/widget_report.h"
#include "app/startup_window.h"
#include "common/profile.h"
#include "common/qt_prompter.h"
#include "common/stop_cleanup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    orvane::InstallStopCleanup();
    orvane::settingsProfile(); // a relative ORVANE_PROFILE names a file of the starting folder
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setWindowIcon(orvane::AppIcon());
    orvane::QtPrompter prompter;
    orvane::setDefaultPrompter(&prompter);
    orvane::RegisterFeatures();
    orvane::StartWidgetReportFromEnvironment();

    auto* startup = new orvane::StartupWindow;
    startup->show();
    startup->load();
    const int status = QApplication::exec();
    orvane::setDefaultPrompter(nullptr);
    return status;
}
