/*
 * Starts the help viewer as a separate process and tells the user when that cannot be done. The
 * help file is checked first, because a viewer that starts says nothing about the file it was
 * given.
 */
#include "common/help_launcher.h"

#include "common/program_paths.h"
#include "common/prompter.h"
#include "common/settings.h"

#include <QFileInfo>
#include <QProcess>

namespace orvane {

namespace {

class ProcessStarter : public HelpStarter
{
public:
    bool start(const QString& viewer, const QString& helpFile) override
    {
        return QProcess::startDetached(viewer, {helpFile});
    }
};

HelpStarter*& replacement()
{
    // A replacement must stay alive until it is exchanged or taken away, since each launch calls
    // it through this pointer.
    static HelpStarter* starter = nullptr;
    return starter;
}

HelpStarter& starter()
{
    static ProcessStarter process;
    return replacement() ? *replacement() : process;
}

} // namespace

void setHelpStarter(HelpStarter* s)
{
    replacement() = s;
}

void StartHelp()
{
    const QString helpFile = DataFile(QStringLiteral("orvane.hlp"));
    if (!QFileInfo(helpFile).isReadable()) {
        ShowMessage(QStringLiteral("The help file %1 cannot be read.").arg(helpFile), MsgWarning);
        return;
    }
    const QString viewer = HelpViewerPath();
    if (!starter().start(viewer, helpFile))
        ShowMessage(QStringLiteral("The help viewer %1 cannot be started.").arg(viewer),
                    MsgWarning);
}

} // namespace orvane
