#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvane {

/**
 * What the table maker borrows from the link targets: the bitmap and sound choosers, the sound
 * call and the text viewer. Each is empty until the link targets register it;
 * the table maker disables a button, or leaves a cell's activation, whose part is missing.
 */
struct TableLinkParts
{
    /** Shows a chooser and waits: the chosen path at OK, nothing otherwise. */
    std::function<std::optional<QString>()> chooseBitmap;
    std::function<std::optional<QString>()> chooseSound;
    /** Plays a wave file and returns at once. */
    std::function<void(const QString& path)> playSound;
    /** Shows the picture of the file at path in the bitmap viewer under caption. */
    std::function<void(const QString& path, const QString& caption)> showBitmap;
    /** Shows text in the text viewer under caption. */
    std::function<void(const QString& text, const QString& caption)> showText;
};

TableLinkParts& tableLinkParts();
/** Every part empty again, as before the link targets register theirs. */
void ResetTableLinkParts();

} // namespace orvane
