#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace orvane {

/** How a table result's row or column number is chosen. */
enum SelectionMethod : qint16
{
    TrueRandom = 1,     ///< one die with as many sides as rows (columns)
    FormulaNow = 2,     ///< a formula written when the link was set up
    FormulaAtEvent = 3, ///< a formula written each time the event runs
    UserInput = 4,      ///< asked when the event runs
};

/** Characters of an event's text field. */
constexpr int kEventTextLength = 40;

/**
 * The table side of linking "Show Results of Table", on the event's Text and Choice fields:
 * Text[1] names the table. Reads its kind into Choice[1] and asks how the row (and for a
 * multiple-column table the column) is chosen: Choice[2], Choice[3], with the formulas of
 * FormulaNow in Text[2], Text[3]. False, with a message, when Text[1] is not a table.
 */
bool SetUpTableResult(std::array<QString, 4>& text, std::array<qint16, 4>& choice);

/**
 * The table side of performing the event: picks the row and column as set up, and shows the
 * cell (a message, a formula's value, a picture, a sound, a text file) or, for a database
 * table, opens the table maker at the row.
 */
void RunTableResult(const std::array<QString, 4>& text, const std::array<qint16, 4>& choice);

/** The title of a result message: path, " ROW: ", row, " COL: ", column. */
QString TableResultTitle(const QString& path, int row, int column);

} // namespace orvane
