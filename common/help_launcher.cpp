#include "common/help_launcher.h"

#include "common/program_paths.h"
#include "common/prompter.h"
#include "common/settings.h"

#include <QFileInfo>
#include <QProcess>

namespace orvane {

void StartHelp()
{
    const QString helpFile = settings().Path + QStringLiteral("orvane.hlp");
    if (!QFileInfo(helpFile).isReadable()) {
        ShowMessage(QStringLiteral("The help file %1 cannot be read.").arg(helpFile), MsgWarning);
        return;
    }
    const QString viewer = HelpViewerPath();
    if (!QProcess::startDetached(viewer, {helpFile}))
        ShowMessage(QStringLiteral("The help viewer %1 cannot be started.").arg(viewer),
                    MsgWarning);
}

} // namespace orvane
