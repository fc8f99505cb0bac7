/*
 * Carries out a link's event according to its kind, and registers the commands that set up and
 * perform such links. PerformLink copies the window's current event, and PerformEvent hands its
 * texts to the viewer, sound player, table maker, formula evaluator or dungeon loader that the
 * kind calls for. RegisterLinkTargets adds a setup command for each file chooser and the perform
 * command, then fills in the callbacks through which the table maker uses the same choosers,
 * viewers and sound.
 */
#include "links/link_targets.h"

#include "common/formula.h"
#include "common/object_names.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/wait_cursor.h"
#include "design/canvas_view.h"
#include "design/design_window.h"
#include "design/dungeon_file.h"
#include "links/event_record.h"
#include "links/file_chooser.h"
#include "links/link_events.h"
#include "links/link_menu.h"
#include "links/link_setup.h"
#include "links/link_viewers.h"
#include "links/wave_sound.h"
#include "tables/calculator.h"
#include "tables/table_links.h"
#include "tables/table_requests.h"
#include "tables/table_result.h"

#include <QDir>
#include <QPointer>

#include <optional>

namespace orvane {

namespace {

const QString kContinueQuestion =
    QStringLiteral("Current Dungeon Not Saved, Do You Wish To Continue?");

/** A chooser of kind as a setup dialog: the chosen file goes into Text[1]. */
SetupDialog chooserDialog(ChooserKind kind)
{
    // Captures kind by value, since the dialog runs long after this function has returned. When
    // the chooser gives no path the empty answer makes RunSetupCommand leave the event as it was.
    return [kind]() -> std::optional<SetupAnswer> {
        const std::optional<QString> path = ChooseLinkFile(kind);
        if (!path)
            return std::nullopt;
        SetupAnswer answer;
        answer.text[1] = *path;
        return answer;
    };
}

// Also handed to the table maker below, so a sound that fails is told the same way from a link and
// from a table.
void playSound(const QString& path)
{
    if (!PlayWaveSound(path))
        ShowMessage(kCannotPlayWave, MsgWarning);
}

void displayTable(const EventRecord& event)
{
    RequestTableDisplay(event.Text[1], event.Text[2]);
}

void rollDice(const EventRecord& event)
{
    // The "+" is for the evaluator alone: "3+4 " is evaluated as "+3+4 ", while the message shows
    // "3+4=" and the value, without the trailing space.
    const qint32 value = EvaluateFormula(QStringLiteral("+") + event.Text[1]);
    QString formula = event.Text[1];
    while (formula.endsWith(QLatin1Char(' ')))
        formula.chop(1);
    ShowMessage(formula + QStringLiteral("=") + CalculatorNumber(value), 0, kProgramTitle);
}

void jumpToDungeon(DesignWindow& window, const QString& path)
{
    if (window.isModified() && !AskYesNo(kContinueQuestion))
        return;
    // A relative path is looked up from the data folder. It is set once more after the load, so
    // that it is the current folder afterwards whatever loading did.
    QDir::setCurrent(DataFolder());
    // Expanding into the temporary file would destroy it on the way.
    if (IsDungeonTemporaryFile(path)) {
        ShowMessage(path + QStringLiteral(" is a temporary file of the program; choose another "
                                          "dungeon for this link"),
                    MsgCritical);
        return;
    }
    // The view takes no mouse or key input while the file loads. The QPointer turns null if the
    // view is destroyed meanwhile, hence the second test before enabling it.
    QPointer<CanvasView> view = window.canvasView();
    if (view)
        view->setEnabled(false);
    DungeonLoad load;
    {
        // The block ends the hourglass before any of the messages below can open.
        WaitCursor hourglass;
        load = LoadDungeonFile(path);
    }
    QDir::setCurrent(DataFolder());
    if (view)
        view->setEnabled(true);
    // Left before the canvas is touched, so a failed jump keeps the present map.
    if (load.kind == DungeonLoad::Unreadable || load.picture.isNull()) {
        ShowMessage(QStringLiteral("File Error"), MsgInformation);
        return;
    }
    // Only the map changes: the window keeps its events, caption and modified flag.
    const bool modified = window.isModified();
    window.canvas().loadPicture(load.picture);
    window.setModified(modified);
    // Told once the new map is in place; it does not undo the jump.
    if (load.temporaryKept)
        ShowMessage(QStringLiteral("File Error"), MsgInformation);
}

} // namespace

void PerformEvent(DesignWindow& window, const EventRecord& event)
{
    switch (event.Kind) {
    case DisplayTable:
        displayTable(event);
        break;
    case RollDice:
        rollDice(event);
        break;
    case ShowBitmap:
        // The bitmap, GIF and text viewers show their own error messages, so no result is looked
        // at here.
        ShowBitmapFile(event.Text[1]);
        break;
    case PlayWave:
        playSound(event.Text[1]);
        break;
    case JumpToDungeon:
        jumpToDungeon(window, event.Text[1]);
        break;
    case ShowGif:
        ShowGifFile(event.Text[1]);
        break;
    case ShowTextFile:
        ShowTextFileInViewer(event.Text[1]);
        break;
    case ShowTableResult:
        RunTableResult(event.Text, event.Choice);
        break;
    default: // no action, and the unassigned 3
        break;
    }
}

void PerformLink(DesignWindow& window)
{
    LinkEvents* events = LinkEvents::of(window);
    if (!events)
        return;
    const int slot = events->table().CurrentEvent;
    // Must come before the copy below, which dereferences record(slot) without a test of its own.
    if (!events->table().holdsEvent(slot))
        return;
    // A copy: performing may replace the window's events (a table result opening windows).
    const EventRecord event = *events->table().record(slot);
    PerformEvent(window, event);
}

void RegisterLinkTargets()
{
    const struct
    {
        qint16 kind;
        ChooserKind chooser;
    } commands[] = {
        {ShowBitmap, ChooserKind::Bitmap},
        {ShowGif, ChooserKind::Gif},
        {PlayWave, ChooserKind::Sound},
        {JumpToDungeon, ChooserKind::Dungeon},
    };
    // Below Roll Dice, each after the one before.
    qint16 after = RollDice;
    // The array's order is the menu's order: Show Bitmap goes below Roll Dice, Show GIF below Show
    // Bitmap, and so on through the variable after.
    for (const auto& c : commands) {
        // The command keeps its own copies of kind and dialog, because the commands array is gone
        // once this function returns.
        RegisterDesignCommand(
            LinkKindCommand(c.kind, MenuPlace::After(kSetupLinkMenu, LinkKindItemName(after)),
                            [kind = c.kind, dialog = chooserDialog(c.chooser)](
                                DesignWindow& window) { RunSetupCommand(window, kind, dialog); }));
        after = c.kind;
    }
    // The first item of the Link menu.
    RegisterDesignCommand({kPerformLinkItem,
                           QStringLiteral("&Preform Link"),
                           MenuPlace::Before(kLinkMenu, kDeleteLinkItem),
                           {},
                           PerformLink});

    // Has to be a reference: the callbacks set on a copy would be lost at the end of this
    // function.
    TableLinkParts& parts = tableLinkParts();
    parts.chooseBitmap = [] {
        return ChooseLinkFile(ChooserKind::Bitmap);
    };
    parts.chooseSound = [] {
        return ChooseLinkFile(ChooserKind::Sound);
    };
    parts.playSound = playSound;
    parts.showBitmap = [](const QString& path, const QString& caption) {
        ShowBitmapFile(path, caption);
    };
    // Gets the text itself and not a path, so it goes to ShowTextViewer instead of
    // ShowTextFileInViewer.
    parts.showText = [](const QString& text, const QString& caption) {
        ShowTextViewer(text, caption);
    };
}

} // namespace orvane
