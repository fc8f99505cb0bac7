#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace orvane {

class DesignWindow;

/** What a setup command's dialog answered: the texts for Text[1] and, when given, Text[2]. */
struct SetupAnswer
{
    QString text1;
    std::optional<QString> text2;
};

/** Shows a setup command's dialog and waits; nothing when it was cancelled. */
using SetupDialog = std::function<std::optional<SetupAnswer>()>;

/**
 * A Setup Link command on window's current event: with the link guard up, the command's kind
 * checked and the blinking paused, dialog asks; an answer that fits the event's 40-character
 * texts gives the event kind and those texts, anything else leaves the event as it was and
 * shows its kind again. A text that does not fit is told, never stored cut. Nothing happens
 * when the current slot holds no event.
 */
void RunSetupCommand(DesignWindow& window, qint16 kind, const SetupDialog& dialog);

/** The setup commands whose dialogs exist: "Display A Table" and "Link Text File" through the
 * file dialog, "Roll Dice" through the formula calculator. */
void RegisterLinkSetupCommands();

} // namespace orvane
