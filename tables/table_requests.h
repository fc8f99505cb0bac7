#pragma once

#include <QString>

#include <optional>

namespace orvane {

// Requests to the table maker travel through the dialog exchange (open for display, convert
// for a module), so that one reaches a table maker shown by name, or one shown later.

/**
 * Asks the table maker, shown by name, to open the table at path for display with directory
 * as its links directory. False, the request dropped, when no table maker could be shown.
 */
bool RequestTableDisplay(const QString& path, const QString& directory);

/**
 * The module save's request: the table at source converted to target with its linked files
 * copied into directory. Waits until the request is handled; nothing happens when no table
 * maker is registered.
 */
void RequestTableConversion(const QString& source, const QString& target, const QString& directory);

/** An open-for-display request of the exchange. */
struct TableDisplayRequest
{
    QString path;
    QString directory; ///< the links directory of the table
};

/** The display request the exchange holds, taken from it (which ends it), or nothing. */
std::optional<TableDisplayRequest> TakeTableDisplayRequest();

/**
 * Does the convert request the exchange holds, in a table of its own so that a table being
 * edited in the table maker stays as it is, and ends it; false when none is pending.
 */
bool ConvertPendingTable();

/**
 * The opener of "Form10": a convert request is done at once without touching the table maker;
 * anything else shows it, which takes a display request.
 */
void OpenTableMakerByName();

} // namespace orvane
