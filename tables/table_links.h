#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

namespace orvane {

/**
 * What the table maker borrows from other subsystems: the file dialog, the bitmap and sound
 * choosers, the sound call and the text viewer. Each is empty until the link targets register it;
 * the table maker disables a button, or leaves a cell's activation, whose part is missing.
 */
struct TableLinkParts
{
    /** The file dialog: mode ExchangeWaiting (open) or ExchangeSaveMode; the exchange's State. */
    std::function<qint16(qint16 mode)> askForFile;
    /** Shows a chooser and waits: true with the chosen path at OK. */
    std::function<bool(QString* path)> chooseBitmap;
    std::function<bool(QString* path)> chooseSound;
    /** Plays a wave file and returns at once. */
    std::function<void(const QString& path)> playSound;
    /** Shows text in the text viewer under caption. */
    std::function<void(const QString& text, const QString& caption)> showText;
};

TableLinkParts& tableLinkParts();

} // namespace orvane
