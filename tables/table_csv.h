#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvane {

/** What a command line sets in place of a CSV's own #kind and #widths lines. */
struct TableCsvChoices
{
    std::optional<qint16> kind;
    std::optional<qint16> width; ///< twips, for every column
};

/**
 * A table file's bytes as the CSV that TableFromCsv makes the same bytes of again: the lines
 * "#kind,K", "#links,full" or "#links,relative", "#widths" with the width in twips of each
 * column and "#heights" with the heights in twips of rows 1 on, up to the last that is not
 * the default 240; then the column names and the rows up to the last that holds text. Link cells
 * are written as the file holds them: bare names in a table with relative links. False with the
 * loader's reason when bytes are no table.
 */
bool TableToCsv(const QByteArray& bytes, QString* csv, QString* error);

/**
 * The bytes of the table file that UTF-8 CSV text describes. The "#" lines of TableToCsv may
 * come first, in any order, each once; without them (a CSV from a spreadsheet) the table is of
 * kind 1 for one column and 2 for more, with full paths and the default widths and heights.
 * The next line holds the column names. Trailing blanks of a cell, which a table file cannot
 * keep, are dropped. False with error naming the CSV's row and column (from 1) of the first
 * thing a table cannot hold.
 */
bool TableFromCsv(const QByteArray& csv, const TableCsvChoices& choices, QByteArray* bytes,
                  QString* error);

} // namespace orvane
