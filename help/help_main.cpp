/*
 * Opens one help file, named on the command line, in a window of its own. Requests about the
 * program itself are answered before Qt exists; after that the file is picked from the arguments,
 * and HelpViewer must accept it before its window is shown. A missing argument or an unreadable
 * file ends in a message box and exit code 1.
 */
#include "common/about.h"
#include "common/prompter.h"
#include "design/canvas.h"
#include "help/help_viewer.h"

#include <QApplication>
#include <QMessageBox>

namespace {

const char* const kHelp =
    "Usage: orvane-help FILE\n"
    "Shows Velkor's help file FILE (an HTML document; the editor starts it on orvane.hlp in\n"
    "the data folder) with Contents, Back and Forward.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "      --         end of the options: a FILE after it may begin with \"-\"\n";

} // namespace

int main(int argc, char** argv)
{
    // Answered before Qt starts, so no display is needed.
    const int answered =
        orvane::AnswerAbout(orvane::FindAboutRequest(argc, argv), "orvane-help", kHelp);
    // A negative answer means that no such request was made; zero and above is the exit code.
    if (answered >= 0)
        return answered;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvane-help"));
    QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    orvane::AllowCanvasSizedPictures();
    QStringList args = QApplication::arguments();
    // Just a "--" in first place is dropped: "orvane-help -- -notes.hlp" leaves "-notes.hlp" at
    // index 1, where the file is looked for.
    if (args.size() > 1 && args.at(1) == QLatin1String("--"))
        args.removeAt(1);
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
