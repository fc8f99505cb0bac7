/*
 * Registers four of the Setup Link commands and carries them out: a dialog gives texts, which go
 * into the current event's record together with the kind. RunSetupCommand marks the kind in the
 * menu, pauses the blinking, asks, checks the texts and then runs an optional second set of
 * questions on a copy of the record. The window or its events can go while a dialog is open, so
 * the events pointer and the slot are checked again after each one. LinkGuard is 1 throughout that
 * time and returns to 0 on every way out.
 */
#include "links/link_setup.h"

#include "common/drawing_state.h"
#include "common/prompter.h"
#include "filedialog/file_dialog.h"
#include "links/event_record.h"
#include "links/link_events.h"
#include "links/link_menu.h"
#include "tables/calculator_dialog.h"
#include "tables/table_result.h"

#include <QAction>
#include <QPointer>

namespace orvane {

namespace {

/** Why text cannot go into a 40-character Latin-1 text field, or nothing when it fits. */
std::optional<QString> misfit(const QString& text)
{
    if (FitsTextField(text))
        return std::nullopt;
    // The length is tested first, so a text that does not fit yet is no longer than kTextLength is
    // refused for its characters.
    if (text.size() > EventRecord::kTextLength)
        return QStringLiteral("This is too long for a link, which holds at most %1 characters:\n%2")
            .arg(EventRecord::kTextLength)
            .arg(text);
    return QStringLiteral("This holds characters that a link can not store:\n%1").arg(text);
}

/** A file chosen in the file dialog: its path in Text[1], its folder in Text[folderText]. */
SetupDialog askFile(int folderText)
{
    // The index is captured by value because the dialog runs at a later click. Texts left unset in
    // the answer keep what the record holds.
    return [folderText]() -> std::optional<SetupAnswer> {
        const std::optional<ChosenFile> chosen = AskForFile(FileDialogMode::Open);
        if (!chosen)
            return std::nullopt;
        SetupAnswer answer;
        answer.text[1] = chosen->path;
        answer.text[folderText] = chosen->directory;
        return answer;
    };
}

std::optional<SetupAnswer> askFormula()
{
    const std::optional<QString> formula = AskFormula();
    if (!formula)
        return std::nullopt;
    SetupAnswer answer;
    answer.text[1] = *formula;
    return answer;
}

// Changes the texts and the choice of the event in place, which is harmless on a refusal because
// RunSetupCommand passes a copy.
bool askTableQuestions(EventRecord& event)
{
    return SetUpTableResult(event.Text, event.Choice);
}

} // namespace

void RunSetupCommand(DesignWindow& window, qint16 kind, const SetupDialog& dialog,
                     const SetupCompletion& complete)
{
    QPointer<LinkEvents> events = LinkEvents::of(window);
    if (!events)
        return;
    const int slot = events->table().CurrentEvent;
    if (!events->table().holdsEvent(slot)) {
        // No event to set up: the click leaves the marks as they were.
        if (QAction* item = events->kindItem(kind))
            item->setChecked(!item->isChecked());
        return;
    }
    DrawingState& state = drawingState();
    state.LinkGuard = 1;
    events->ClearKindMenu();
    if (QAction* item = events->kindItem(kind))
        item->setChecked(true);
    // Copied as a value, because the record may be gone when the mark has to be restored.
    const qint16 before = events->table().record(slot)->Kind;
    events->pauseBlinking();

    const std::optional<SetupAnswer> answer = dialog();
    if (!events) { // the window went while the dialog was open
        state.LinkGuard = 0;
        return;
    }
    EventRecord* record = events->table().holdsEvent(slot) ? events->table().record(slot) : nullptr;
    bool stored = false;
    if (answer && record) {
        std::optional<QString> why;
        for (const std::optional<QString>& text : answer->text) {
            // Keeps the first reason found, so one message appears even if several texts do not
            // fit.
            if (text && !why)
                why = misfit(*text);
        }
        // Working on a copy leaves the stored record whole when a text does not fit or the further
        // questions are cancelled.
        EventRecord changed = *record;
        changed.Kind = kind;
        for (int i = 0; i < 4; ++i) {
            // With askFile(2), for example, Text[1] and Text[2] are replaced while Text[0] and
            // Text[3] stay.
            if (answer->text[i])
                changed.Text[i] = *answer->text[i];
        }
        if (why)
            ShowMessage(*why, MsgInformation);
        else if (!complete || complete(changed))
            stored = true;
        // The questions may have let the window go, or its events be replaced.
        record =
            events && events->table().holdsEvent(slot) ? events->table().record(slot) : nullptr;
        // Accepted answers are still dropped if the slot no longer holds an event.
        if (stored && record)
            *record = changed;
        else
            stored = false;
    }
    if (!events) {
        state.LinkGuard = 0;
        return;
    }
    // If a Play WAV event is given Roll Dice and the dialog is cancelled, the check mark goes back
    // to Play WAV.
    if (!stored)
        events->ShowKindInMenu(record ? record->Kind : before);
    // Also right when the event has vanished: the next tick finds no marker and stops the timer.
    events->resumeBlinking();
    state.LinkGuard = 0;
}

void RegisterLinkSetupCommands()
{
    const auto command = [](qint16 kind, const MenuPlace& place, SetupDialog dialog,
                            SetupCompletion complete = {}) {
        RegisterDesignCommand(LinkKindCommand(
            kind, place,
            [kind, dialog = std::move(dialog), complete = std::move(complete)](
                DesignWindow& window) { RunSetupCommand(window, kind, dialog, complete); }));
    };
    // The two of "Table", Roll Dice below it, and Link Text File last.
    command(DisplayTable, MenuPlace::AtEnd(kTableLinkMenu), askFile(2));
    // The file's folder goes into Text[0] here, not Text[2], before the table questions get the
    // texts.
    command(ShowTableResult, MenuPlace::After(kTableLinkMenu, LinkKindItemName(DisplayTable)),
            askFile(0), askTableQuestions);
    command(RollDice, MenuPlace::After(kSetupLinkMenu, kTableLinkMenu), askFormula);
    command(ShowTextFile, MenuPlace::After(kSetupLinkMenu, LinkKindItemName(JumpToDungeon)),
            askFile(2));
}

} // namespace orvane
