#include "links/link_setup.h"

#include "common/dialog_exchange.h"
#include "common/drawing_state.h"
#include "common/prompter.h"
#include "filedialog/file_dialog.h"
#include "links/event_record.h"
#include "links/link_events.h"
#include "links/link_menu.h"
#include "tables/calculator_dialog.h"

#include <QAction>
#include <QPointer>

#include <algorithm>

namespace orvane {

namespace {

/** Why text cannot go into a 40-character Latin-1 text field, or nothing when it fits. */
std::optional<QString> misfit(const QString& text)
{
    if (text.size() > EventRecord::kTextLength)
        return QStringLiteral("This is too long for a link, which holds at most %1 characters:\n%2")
            .arg(EventRecord::kTextLength)
            .arg(text);
    if (!std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; }))
        return QStringLiteral("This holds characters that a link can not store:\n%1").arg(text);
    return std::nullopt;
}

/** A file chosen in the file dialog: its path and its folder. */
std::optional<SetupAnswer> askFile()
{
    if (AskForFile(ExchangeWaiting) != ExchangeFirst)
        return std::nullopt;
    const DialogExchange& exchange = DialogExchange::instance();
    return SetupAnswer{exchange.Text, exchange.Directory};
}

std::optional<SetupAnswer> askFormula()
{
    QString formula;
    if (!AskFormula(&formula))
        return std::nullopt;
    return SetupAnswer{formula, std::nullopt};
}

} // namespace

void RunSetupCommand(DesignWindow& window, qint16 kind, const SetupDialog& dialog)
{
    QPointer<LinkEvents> events = LinkEvents::of(window);
    if (!events)
        return;
    const int slot = events->table().CurrentEvent;
    if (!events->table().inUse(slot)) {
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
    const qint16 before = events->table().record(slot)->Kind;
    events->pauseBlinking();

    const std::optional<SetupAnswer> answer = dialog();
    if (!events) { // the window went while the dialog was open
        state.LinkGuard = 0;
        return;
    }
    EventRecord* record = events->table().inUse(slot) ? events->table().record(slot) : nullptr;
    bool stored = false;
    if (answer && record) {
        std::optional<QString> why = misfit(answer->text1);
        if (!why && answer->text2)
            why = misfit(*answer->text2);
        if (why) {
            ShowMessage(*why, MsgInformation);
        } else {
            record->Kind = kind;
            record->Text[1] = answer->text1;
            if (answer->text2)
                record->Text[2] = *answer->text2;
            stored = true;
        }
    }
    if (!stored)
        events->ShowKindInMenu(record ? record->Kind : before);
    events->resumeBlinking();
    state.LinkGuard = 0;
}

void RegisterLinkSetupCommands()
{
    const struct
    {
        const char* item;
        qint16 kind;
        SetupDialog dialog;
    } commands[] = {
        {"LDISPLAYATABLE", DisplayTable, askFile},
        {"LTEXTFILE", ShowTextFile, askFile},
        {"LROLLDICE", RollDice, askFormula},
    };
    for (const auto& c : commands) {
        SetLinkCommandHandler(QLatin1String(c.item),
                              [kind = c.kind, dialog = c.dialog](DesignWindow& window) {
                                  RunSetupCommand(window, kind, dialog);
                              });
    }
}

} // namespace orvane
