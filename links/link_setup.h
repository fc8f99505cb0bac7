#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace orvane {

class DesignWindow;
struct EventRecord;

/** What a setup command's dialog answered: the event's texts it gives (the others stay). */
struct SetupAnswer
{
    std::array<std::optional<QString>, 4> text;
};

/** Shows a setup command's dialog and waits; nothing when it was cancelled. */
using SetupDialog = std::function<std::optional<SetupAnswer>()>;
/** Asks what else the kind needs once the answer is in the event; false leaves it as it was. */
using SetupCompletion = std::function<bool(EventRecord&)>;

/**
 * A Setup Link command on window's current event: with the link guard up, the command's kind
 * checked and the blinking paused, dialog asks; an answer that fits the event's 40-character
 * texts gives the event kind and those texts, anything else leaves the event as it was and
 * shows its kind again. A text that does not fit is told, never stored cut. Nothing happens
 * when the current slot holds no event.
 */
void RunSetupCommand(DesignWindow& window, qint16 kind, const SetupDialog& dialog,
                     const SetupCompletion& complete = {});

/** The setup commands whose dialogs exist: "Display A Table", "Show Results of Table" (with the
 * table's questions) and "Link Text File" through the file dialog, "Roll Dice" through the
 * formula calculator. */
void RegisterLinkSetupCommands();

} // namespace orvane
