/*
 * Converts between the bytes of a table file and CSV text. TableToCsv parses the bytes and writes
 * four setting lines, the column names and the rows. TableFromCsv goes the other way: it splits
 * the text, takes the setting lines off the top with readLines, checks the sizes, and then passes
 * names and cells through cellText into a table that TableBytes turns into a file image. Both work
 * in memory, stop at the first error with a message, and set their result only on success.
 */
#include "tables/table_csv.h"

#include "common/program_paths.h"
#include "tables/csv.h"
#include "tables/table_file.h"

#include <QStringDecoder>

namespace orvane {

namespace {

const QString kKindLine = QStringLiteral("#kind");
const QString kLinksLine = QStringLiteral("#links");
const QString kWidthsLine = QStringLiteral("#widths");
const QString kHeightsLine = QStringLiteral("#heights");
const QString kFullLinks = QStringLiteral("full");
const QString kRelativeLinks = QStringLiteral("relative");

// Used for widths and heights; an empty list gives no fields, so the line is then its key alone.
QStringList numbers(const QList<qint16>& values)
{
    QStringList out;
    for (qint16 v : values)
        out.append(QString::number(v));
    return out;
}

// Takes an index from 0 and names the row from 1, as messages to the user do.
QString row(qsizetype index)
{
    return QStringLiteral("row %1").arg(index + 1);
}

/** What the "#" lines of a CSV said; row is the CSV row the widths came on. */
struct CsvLines
{
    // Left unset when the CSV has no such line, so TableFromCsv can tell a missing line from a
    // given value.
    std::optional<qint16> kind;
    bool relative = false;
    std::optional<QList<qint16>> widths;
    qsizetype widthsRow = 0;
    QList<qint16> heights;
};

/** Twips as a file field holds them: a whole number from 0 to 32767. */
bool readTwips(const QStringList& fields, qsizetype at, QList<qint16>* values, QString* error)
{
    // Field 0 is the key. An empty field is no number and is refused, so a line padded with extra
    // commas fails here.
    for (qsizetype i = 1; i < fields.size(); ++i) {
        bool ok = false;
        const int v = fields.at(i).toInt(&ok);
        if (!ok || v < 0 || v > 32767) {
            *error = QStringLiteral("%1: %2 wants whole numbers of twips from 0 to 32767, not "
                                    "\"%3\"")
                         .arg(row(at), fields.first(), fields.at(i));
            return false;
        }
        values->append(qint16(v));
    }
    return true;
}

/**
 * Reads the "#" lines at the top of rows, each known one once (a second one is the names, so a
 * column may be called "#kind"); *names is the row after them.
 */
bool readLines(const QList<QStringList>& rows, CsvLines* lines, qsizetype* names, QString* error)
{
    // Holds the keys already met. With all four lines written first, a names row starting with
    // "#kind" repeats a key and so ends the loop.
    QStringList seen;
    qsizetype at = 0;
    for (; at < rows.size(); ++at) {
        const QStringList& fields = rows.at(at);
        // Needs each row to have at least one field.
        const QString& key = fields.first();
        if (seen.contains(key) ||
            !(key == kKindLine || key == kLinksLine || key == kWidthsLine || key == kHeightsLine))
            break;
        seen.append(key);
        // Joining the rest makes surplus fields visible: "#kind,1,2" gives "1,2", which is no
        // number and is refused.
        const QString value = fields.mid(1).join(QLatin1Char(','));
        if (key == kKindLine) {
            bool ok = false;
            const int kind = value.toInt(&ok);
            if (!ok || !IsTableKind(kind)) {
                *error =
                    QStringLiteral("%1: #kind is 1, 2, 11 or 12, not \"%2\"").arg(row(at), value);
                return false;
            }
            lines->kind = qint16(kind);
        } else if (key == kLinksLine) {
            if (value != kFullLinks && value != kRelativeLinks) {
                *error = QStringLiteral("%1: #links is full or relative, not \"%2\"")
                             .arg(row(at), value);
                return false;
            }
            lines->relative = value == kRelativeLinks;
        } else if (key == kWidthsLine) {
            // Set even when no widths follow, so that an empty "#widths" line is still held
            // against the number of columns later.
            lines->widths.emplace();
            lines->widthsRow = at;
            if (!readTwips(fields, at, &*lines->widths, error))
                return false;
        } else {
            if (!readTwips(fields, at, &lines->heights, error))
                return false;
            // Checked here because the number of rows is fixed; the number of widths has to wait
            // until the names row is known.
            if (lines->heights.size() > kTableRows) {
                *error = QStringLiteral("%1: %2 heights, a table has %3 rows")
                             .arg(row(at))
                             .arg(lines->heights.size())
                             .arg(kTableRows);
                return false;
            }
        }
    }
    *names = at;
    // When there are only setting lines, *names equals rows.size(), which the caller must test
    // before using it as an index.
    return true;
}

/** Where text first holds a character that a table cannot store (its cells are Latin-1), or -1. */
qsizetype firstOutsideLatin1(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() > 0xff)
            return i;
    }
    return -1;
}

/** The field as a table keeps it, or an error saying why it cannot be kept. */
bool cellText(const QString& field, const QString& where, bool notUtf8, QString* text,
              QString* error)
{
    *text = field;
    // Only spaces are dropped, not tabs, and before the length check, so trailing blanks cannot
    // make a cell too long.
    while (text->endsWith(QLatin1Char(' ')))
        text->chop(1);
    if (text->size() > kCellLength) {
        *error = QStringLiteral("%1 has %2 characters, at most %3 fit")
                     .arg(where)
                     .arg(text->size())
                     .arg(kCellLength);
        return false;
    }
    // A character a table cannot hold would be stored as "?", so the file is refused.
    if (const qsizetype at = firstOutsideLatin1(*text); at >= 0) {
        // The decoder puts U+FFFD in place of bad bytes. The same character may also stand in
        // valid text, so the message about bytes is used only when the decoder reported an error.
        if (notUtf8 && text->at(at) == QChar::ReplacementCharacter) {
            *error = where + QStringLiteral(" holds bytes that are not UTF-8 text");
            return false;
        }
        // A character beyond the basic plane takes two QChars; both are quoted so that the message
        // shows it whole.
        const int length = text->at(at).isHighSurrogate() ? 2 : 1;
        *error = where + QStringLiteral(" holds \"%1\", which is not a Latin-1 character and "
                                        "cannot stand in a table")
                             .arg(text->mid(at, length));
        return false;
    }
    return true;
}

// A link is one prefix character and a file name; the prefix alone names no file.
bool isFileLink(const QString& text)
{
    return text.size() > 1 &&
           (text.front() == QLatin1Char(BitmapLink) || text.front() == QLatin1Char(SoundLink) ||
            text.front() == QLatin1Char(TextLink));
}

} // namespace

bool TableToCsv(const QByteArray& bytes, QString* csv, QString* error)
{
    TableData table;
    // With no links folder the cells stay as the file holds them.
    if (!ParseTable(bytes, table, QString(), error))
        return false;
    // Taken from the bytes, not from the table, because parsing stops at the record with the end
    // marker and drops its height. Without that height the way back could give different bytes.
    QList<qint16> heights = StoredRowHeights(bytes);
    while (!heights.isEmpty() && heights.last() == kDefaultRowHeight)
        heights.removeLast();
    QList<qint16> widths;
    QStringList names;
    // Column 0 is no data column, so the loop starts at 1 and runs ColumnCount - 1 times.
    for (int c = 1; c < table.ColumnCount; ++c) {
        widths.append(table.width(c));
        names.append(table.name(c));
    }
    // Ends as the last row with text. Empty rows before it are still written: text in rows 1 and 5
    // only gives five rows, which keeps row 5 in its place.
    int lastRow = 0;
    for (int r = 1; r <= kTableRows; ++r) {
        if (table.rowHasText(r))
            lastRow = r;
    }
    QString out = CsvRow({kKindLine, QString::number(table.Kind)}) + u'\n';
    out += CsvRow({kLinksLine, table.RelativeLinks ? kRelativeLinks : kFullLinks}) + u'\n';
    out += CsvRow(QStringList{kWidthsLine} + numbers(widths)) + u'\n';
    out += CsvRow(QStringList{kHeightsLine} + numbers(heights)) + u'\n';
    out += CsvRow(names) + u'\n';
    for (int r = 1; r <= lastRow; ++r) {
        QStringList cells;
        for (int c = 1; c < table.ColumnCount; ++c)
            cells.append(table.cell(r, c));
        out += CsvRow(cells) + u'\n';
    }
    *csv = out;
    return true;
}

bool TableFromCsv(const QByteArray& csv, const TableCsvChoices& choices, QByteArray* bytes,
                  QString* error)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(csv);
    // Bad bytes do not stop the work here; cellText reports them with the row and column where
    // they stand.
    const bool notUtf8 = utf8.hasError();
    QList<QStringList> rows;
    if (!ParseCsv(text, &rows, error))
        return false;
    CsvLines lines;
    qsizetype namesRow = 0;
    if (!readLines(rows, &lines, &namesRow, error))
        return false;
    if (namesRow >= rows.size()) {
        *error = namesRow == 0 ? QStringLiteral("no column names on the first line")
                               : QStringLiteral("no column names after the # lines");
        return false;
    }
    const QStringList& names = rows.at(namesRow);
    // With the four setting lines, names are at index 4, and ten rows in all leave five for data.
    const qsizetype dataRows = rows.size() - namesRow - 1;
    if (names.size() > kMostDataColumns) {
        *error = QStringLiteral("%1 columns, a table has at most %2")
                     .arg(names.size())
                     .arg(kMostDataColumns);
        return false;
    }
    if (dataRows > kTableRows) {
        *error = QStringLiteral("%1 rows, a table has at most %2").arg(dataRows).arg(kTableRows);
        return false;
    }
    if (lines.widths && lines.widths->size() != names.size()) {
        *error = QStringLiteral("%1: %2 widths for %3 columns")
                     .arg(row(lines.widthsRow))
                     .arg(lines.widths->size())
                     .arg(names.size());
        return false;
    }

    TableData table;
    table.ColumnCount = int(names.size()) + 1;
    // A choice of the caller comes before the "#kind" line, and that before the number of columns.
    // The choice is not checked here, so it must already be a valid table kind.
    if (choices.kind)
        table.Kind = *choices.kind;
    else if (lines.kind)
        table.Kind = *lines.kind;
    else
        table.Kind = names.size() == 1 ? OneColumnChart : MultiColumnTable;
    table.RelativeLinks = lines.relative;
    if (lines.widths) {
        for (qsizetype c = 0; c < lines.widths->size(); ++c)
            table.setWidth(int(c) + 1, lines.widths->at(c));
    }
    // Runs after the "#widths" line has been applied, so the choice replaces those widths in every
    // grid column.
    if (choices.width) {
        for (int c = 1; c < kMostGridColumns; ++c)
            table.setWidth(c, *choices.width);
    }
    for (qsizetype r = 0; r < lines.heights.size(); ++r)
        table.setHeight(int(r) + 1, lines.heights.at(r));

    // A cell is named by its CSV row and column, from 1.
    for (qsizetype r = namesRow; r < rows.size(); ++r) {
        const QStringList& fields = rows.at(r);
        // A shorter row is allowed; its remaining cells stay empty.
        if (r > namesRow && fields.size() > names.size()) {
            *error = QStringLiteral("%1 has %2 cells for %3 columns")
                         .arg(row(r))
                         .arg(fields.size())
                         .arg(names.size());
            return false;
        }
        for (qsizetype c = 0; c < fields.size(); ++c) {
            const QString where = QStringLiteral("%1, column %2").arg(row(r)).arg(c + 1);
            QString cell;
            if (!cellText(fields.at(c), where, notUtf8, &cell, error))
                return false;
            if (r == namesRow) {
                table.setName(int(c) + 1, cell);
                continue;
            }
            // A relative link is a bare name in the table's folder, never a path.
            if (table.RelativeLinks && isFileLink(cell) && !StaysInFolder(cell.mid(1))) {
                *error = QStringLiteral("%1: a table with relative links names its files bare, "
                                        "not \"%2\"")
                             .arg(where, cell.mid(1));
                return false;
            }
            // The names row is 0 in this count, so the first row after it becomes table row 1.
            table.setCell(int(r - namesRow), int(c) + 1, cell);
        }
    }
    *bytes = TableBytes(table);
    return true;
}

} // namespace orvane
