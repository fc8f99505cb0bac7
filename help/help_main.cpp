#include "common/prompter.h"
#include "design/canvas.h"
#include "help/help_viewer.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane-help"));
    orvane::AllowCanvasSizedPictures();
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        QMessageBox::warning(nullptr, orvane::kMessageTitle,
                             QStringLiteral("No help file was given to the help viewer."));
        return 1;
    }
    orvane::HelpViewer viewer;
    QString error;
    if (!viewer.openFile(args.at(1), &error)) {
        QMessageBox::warning(nullptr, orvane::kMessageTitle, error);
        return 1;
    }
    viewer.show();
    return QApplication::exec();
}
