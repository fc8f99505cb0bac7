#include "cli/csv.h"
#include "cli/tool.h"
#include "common/outside_file.h"
#include "tables/table_file.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace orvane::cli {

namespace {

/**
 * More bytes than any CSV that fits a table can have, however its cells are quoted: 500 lines
 * of 30 quoted cells of 50 doubled characters of 3 UTF-8 bytes each.
 */
constexpr qint64 kLargestCsv =
    qint64(kTableRows + 1) * (kMostDataColumns * (2 * 3 * kCellLength + 3) + 2);

/** Where text first holds a character that a table cannot store (its cells are Latin-1), or -1. */
qsizetype firstOutsideLatin1(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() > 0xff)
            return i;
    }
    return -1;
}

int dump(const QString& path)
{
    TableData table;
    QString error;
    if (!ReadTable(table, path, QFileInfo(path).absolutePath(), &error))
        return Fail(error);
    int lastRow = 0;
    for (int row = 1; row <= kTableRows; ++row) {
        if (table.rowHasText(row))
            lastRow = row;
    }
    QString out = CsvRow({QStringLiteral("#kind"), QString::number(table.Kind)}) + '\n';
    QStringList names;
    for (int c = 1; c < table.ColumnCount; ++c)
        names.append(table.name(c));
    out += CsvRow(names) + '\n';
    for (int row = 1; row <= lastRow; ++row) {
        QStringList cells;
        for (int c = 1; c < table.ColumnCount; ++c)
            cells.append(table.cell(row, c));
        out += CsvRow(cells) + '\n';
    }
    Print(out);
    return 0;
}

int import(Arguments args)
{
    QString error;
    // Options may stand anywhere after the action; the two paths are what is left.
    const std::optional<QString> kindText = args.takeOption(QStringLiteral("--kind"), &error);
    const std::optional<QString> widthText = args.takeOption(QStringLiteral("--width"), &error);
    if (!error.isEmpty())
        return Fail(error);
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("table import wants a CSV file and a table file"));
    const QString csvPath = args.rest().at(0);
    const QString tablePath = args.rest().at(1);

    TableData table;
    if (kindText) {
        const int kind = kindText->toInt();
        if (!IsTableKind(kind))
            return Fail(QStringLiteral("--kind is 1, 2, 11 or 12, not \"%1\"").arg(*kindText));
        table.Kind = qint16(kind);
    }
    if (widthText) {
        bool ok = false;
        const int chars = widthText->toInt(&ok);
        if (!ok || chars < 1 || chars * kTwipsPerCharacter > 32767)
            return Fail(QStringLiteral("--width wants 1 to %1 characters, not \"%2\"")
                            .arg(32767 / kTwipsPerCharacter)
                            .arg(*widthText));
        for (int c = 1; c < kMostGridColumns; ++c)
            table.setWidth(c, qint16(chars * kTwipsPerCharacter));
    }

    QByteArray csv;
    QString reason;
    const FileRead read = ReadBoundedFile(csvPath, kLargestCsv, &csv, &reason);
    if (read == FileRead::Missing || read == FileRead::Unreadable)
        return Fail(QStringLiteral("%1: %2").arg(csvPath, reason));
    if (read == FileRead::TooLarge)
        return Fail(QStringLiteral("%1: larger than any CSV a table of %2 columns and %3 rows "
                                   "can come from")
                        .arg(csvPath)
                        .arg(kMostDataColumns)
                        .arg(kTableRows));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(csv);
    const bool notUtf8 = utf8.hasError();
    QList<QStringList> rows;
    if (!ParseCsv(text, &rows, &error))
        return Fail(QStringLiteral("%1: %2").arg(csvPath, error));
    if (rows.isEmpty())
        return Fail(QStringLiteral("%1: no column names on the first line").arg(csvPath));

    const QStringList& names = rows.first();
    if (names.size() > kMostDataColumns)
        return Fail(QStringLiteral("%1: %2 columns, a table has at most %3")
                        .arg(csvPath)
                        .arg(names.size())
                        .arg(kMostDataColumns));
    if (rows.size() - 1 > kTableRows)
        return Fail(QStringLiteral("%1: %2 rows, a table has at most %3")
                        .arg(csvPath)
                        .arg(rows.size() - 1)
                        .arg(kTableRows));

    table.ColumnCount = int(names.size()) + 1;
    if (!kindText)
        table.Kind = names.size() == 1 ? OneColumnChart : MultiColumnTable;

    // Row 0 of the CSV is the names; a cell is named by its CSV line and column, from 1.
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& fields = rows.at(r);
        if (r > 0 && fields.size() > names.size())
            return Fail(QStringLiteral("%1: row %2 has %3 cells for %4 columns")
                            .arg(csvPath)
                            .arg(r + 1)
                            .arg(fields.size())
                            .arg(names.size()));
        for (qsizetype c = 0; c < fields.size(); ++c) {
            if (fields.at(c).size() > kCellLength)
                return Fail(QStringLiteral("%1: row %2, column %3 has %4 characters, at most %5 fit")
                                .arg(csvPath)
                                .arg(r + 1)
                                .arg(c + 1)
                                .arg(fields.at(c).size())
                                .arg(kCellLength));
            // A character a table cannot hold would be stored as "?", so the file is refused.
            if (const qsizetype at = firstOutsideLatin1(fields.at(c)); at >= 0) {
                const QString where =
                    QStringLiteral("%1: row %2, column %3").arg(csvPath).arg(r + 1).arg(c + 1);
                if (notUtf8 && fields.at(c).at(at) == QChar::ReplacementCharacter)
                    return Fail(where + QStringLiteral(" holds bytes that are not UTF-8 text"));
                const int length = fields.at(c).at(at).isHighSurrogate() ? 2 : 1;
                return Fail(where + QStringLiteral(" holds \"%1\", which is not a Latin-1 "
                                                   "character and cannot stand in a table")
                                        .arg(fields.at(c).mid(at, length)));
            }
            if (r == 0)
                table.setName(int(c) + 1, fields.at(c));
            else
                table.setCell(int(r), int(c) + 1, fields.at(c));
        }
    }
    if (!SaveTable(table, tablePath, QFileInfo(tablePath).absolutePath(), &error))
        return Fail(error);
    return 0;
}

} // namespace

int TableCommand(Arguments args)
{
    const QStringList& words = args.rest();
    const QString action = words.value(0);
    if (action == QLatin1String("dump") && words.size() == 2)
        return dump(words.at(1));
    if (action == QLatin1String("import"))
        return import(Arguments(words.mid(1)));
    return Fail(QStringLiteral("table wants \"dump TABLE\" or \"import CSV TABLE\""));
}

} // namespace orvane::cli
