#include "app/app_icon.h"
#include "app/features.h"
#include "app/widget_report.h"
#include "app/startup_window.h"
#include "common/qt_prompter.h"
#include "design/canvas.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velkor"));
    QApplication::setWindowIcon(orvane::AppIcon());
    orvane::AllowCanvasSizedPictures();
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
