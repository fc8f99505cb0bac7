/*
 * Runs the export from the menu command to the finished file. The path is asked for and checked
 * first, then the grid step, and only then is the map searched and written, so a refusal comes
 * before the long work. Failures after the dialog end in one message that names the path and the
 * reason.
 */
#include "vtt/tabletop_command.h"

#include "common/prompter.h"
#include "common/save_file.h"
#include "common/settings.h"
#include "common/wait_cursor.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "filedialog/file_dialog.h"
#include "vtt/universal_vtt.h"

#include <QFileInfo>
#include <QPointer>

#include <optional>

namespace orvane {

namespace {

const QString kSuffix = QStringLiteral("dd2vtt");

void tellFailure(const QString& path, const QString& reason)
{
    ShowMessage(QStringLiteral("The map cannot be exported to %1: %2.").arg(path, reason),
                MsgInformation);
}

/** Finds what map holds and writes the file at path, with the busy pointer meanwhile. */
bool writeExport(const QImage& map, int grid, const QString& path, QString* error)
{
    WaitCursor wait;
    const TabletopTileSet tiles = LoadTabletopTiles(TabletopTileFolder(DataFolder()));
    // The default options have every kind switched on, secret doors included.
    const TabletopFeatures found = FindTabletopFeatures(map, tiles, TabletopOptions{});
    QByteArray bytes;
    if (!ExportTabletop(map, found, grid, TabletopGridOffset(settings().OFF), &bytes, error))
        return false;
    SaveFile file(path);
    // A short write counts as a failure too, and commit is reached only when all bytes were taken.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

} // namespace

void ExportForTabletop(DesignWindow& window)
{
    // The dialog runs its own event loop, in which the design window can be closed and deleted;
    // the pointer is then null and the export stops before window is touched again.
    QPointer<DesignWindow> guard = &window;
    // The dialog's "Make Module" has no meaning for a picture of the map.
    const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Save);
    if (!chosen || !guard)
        return;
    QString path = chosen->path;
    // "cave" becomes "cave.dd2vtt" and "cave.png" becomes "cave.png.dd2vtt", while "cave.DD2VTT"
    // stays as it is.
    if (QFileInfo(path).suffix().compare(kSuffix, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + kSuffix;
    // Asked with the suffix already added, so the answer is about the file that is really written.
    if (const QString refusal = SaveRefusal(path); !refusal.isEmpty())
        return tellFailure(path, refusal);
    const std::optional<int> grid = TabletopGridCell(settings().ste);
    if (!grid)
        return tellFailure(path, QStringLiteral("the grid step (Setup's Grid Steps) %1 is no "
                                                "whole number of pixels")
                                     .arg(double(settings().ste)));

    QString error;
    if (!writeExport(window.canvas().drawn(), *grid, path, &error))
        tellFailure(path, error);
}

void RegisterTabletopExport()
{
    RegisterDesignCommand({QStringLiteral("TabletopExportMenu"),
                           QStringLiteral("Export for Virtual Tabletop..."),
                           MenuPlace::After(kFileMenu, QStringLiteral("Printdungeon")), {},
                           ExportForTabletop});
}

} // namespace orvane
