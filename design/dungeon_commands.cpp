#include "design/dungeon_commands.h"

#include "common/prompter.h"
#include "common/save_file.h"
#include "common/settings.h"
#include "common/wait_cursor.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/dungeon_file.h"
#include "filedialog/directory_listing.h"
#include "filedialog/file_dialog.h"

#include <QDir>
#include <QPointer>

#include <optional>

namespace orvane {

namespace {

const QString kContinueQuestion =
    QStringLiteral("Current Dungeon Not Saved, Do You Wish To Continue?");

struct LinkFileHandlers
{
    SaveLinksHandler save;
    LoadLinksHandler load;
};

LinkFileHandlers& linkFile()
{
    static LinkFileHandlers handlers;
    return handlers;
}

// The window's module flag, kept on the window for as long as it lives.
const char* const kModuleFlag = "orvaneModuleFlag";

/** Keeps the canvas disabled for as long as it lives, on every way out of a load. */
class CanvasDisabled
{
public:
    explicit CanvasDisabled(DesignWindow& window) : m_view(window.canvasView())
    {
        if (m_view)
            m_view->setEnabled(false);
    }
    ~CanvasDisabled()
    {
        if (m_view)
            m_view->setEnabled(true);
    }
    CanvasDisabled(const CanvasDisabled&) = delete;
    CanvasDisabled& operator=(const CanvasDisabled&) = delete;

private:
    QPointer<CanvasView> m_view;
};

void enterDataFolder()
{
    QDir::setCurrent(DataFolder());
}

/** A dungeon chosen onto a temporary file would be deleted by the command itself. */
bool refuseTemporaryFile(const QString& path)
{
    if (!IsDungeonTemporaryFile(path))
        return false;
    ShowMessage(path + QStringLiteral(" is a temporary file of the program; choose another name"),
                MsgCritical);
    return true;
}

} // namespace

void SetLinkFileHandlers(SaveLinksHandler save, LoadLinksHandler load)
{
    linkFile() = {std::move(save), std::move(load)};
}

bool ModuleFlag(const DesignWindow& window)
{
    return window.property(kModuleFlag).toBool();
}

void SaveDungeon(DesignWindow& window)
{
    QPointer<DesignWindow> guard = &window;
    const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Save);
    if (!chosen || !guard)
        return;
    const QString& path = chosen->path;
    if (refuseTemporaryFile(path))
        return;
    // A file the user may not write is told before any part of the save is written.
    if (const QString refusal = SaveRefusal(path); !refusal.isEmpty()) {
        ShowMessage(QStringLiteral("The dungeon cannot be saved to %1: %2.").arg(path, refusal),
                    MsgInformation);
        return;
    }
    std::optional<WaitCursor> wait(std::in_place);

    // Only a ticked save is a module save; the next one without the tick is a plain save.
    window.setProperty(kModuleFlag, chosen->makeModule);
    if (linkFile().save)
        linkFile().save(window, path, JoinPath(chosen->directory, QString()), chosen->makeModule);
    enterDataFolder();

    window.canvas().commit();
    const bool saved = SaveDungeonFile(window.canvas().committed(), path);
    enterDataFolder();
    wait.reset();
    if (!saved) {
        // The caption names the file the map is in, which is still the one it was.
        ShowMessage(QStringLiteral("File Error"), MsgInformation);
        return;
    }
    window.setWindowTitle(path);
    window.setModified(false);
}

bool MayLoadOver(DesignWindow& window)
{
    return !window.isModified() || AskYesNo(kContinueQuestion);
}

void LoadDungeon(DesignWindow& window)
{
    if (!MayLoadOver(window))
        return;
    QPointer<DesignWindow> guard = &window;
    CanvasDisabled disabled(window);
    const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Open);
    if (!chosen || !guard)
        return;
    OpenDungeon(window, chosen->path, chosen->directory);
}

void OpenDungeon(DesignWindow& window, const QString& path, const QString& directory)
{
    if (refuseTemporaryFile(path))
        return;

    if (linkFile().load)
        linkFile().load(window, path, directory);
    enterDataFolder();
    std::optional<WaitCursor> wait(std::in_place);
    const DungeonLoad load = LoadDungeonFile(path);
    enterDataFolder();
    wait.reset();

    if (load.kind == DungeonLoad::Unreadable) {
        ShowMessage(QStringLiteral("File Error"), MsgInformation);
        return;
    }
    window.setWindowTitle(path);
    if (!load.picture.isNull())
        window.canvas().loadPicture(load.picture);
    if (load.expandedUnreadable)
        ShowMessage(QStringLiteral("FILE ERROR"), MsgInformation);
    if (load.temporaryKept)
        ShowMessage(QStringLiteral("FILE ERROR"), MsgInformation);
}

void RegisterDungeonFiles()
{
    // Below Clear: Save Dungeon, then Load Dungeon.
    const QString save = QStringLiteral("CompressSaveMenu");
    RegisterDesignCommand({save,
                           QStringLiteral("&Save Dungeon"),
                           MenuPlace::After(kFileMenu, kClearCommand),
                           {},
                           SaveDungeon});
    RegisterDesignCommand({QStringLiteral("loadp"),
                           QStringLiteral("&Load Dungeon"),
                           MenuPlace::After(kFileMenu, save),
                           {},
                           LoadDungeon});
}

} // namespace orvane
