/*
 * Turns a table file into CSV and a CSV into a table file. Each direction reads its input whole
 * under a size limit, converts it in memory and writes only once the conversion has succeeded, so
 * input that is refused produces no partial output. TableCommand picks the direction from the
 * first word and passes on the rest, and the status returned here becomes the program's exit
 * status.
 */
#include "cli/tool.h"
#include "tables/table_csv.h"
#include "tables/table_file.h"

namespace orvane::cli {

namespace {

const QString kCommand = QStringLiteral("table");

/**
 * More bytes than any CSV that fits a table can have, however its cells are quoted: 500 lines
 * of 30 quoted cells of 50 doubled characters of 3 UTF-8 bytes each, and the "#" lines.
 */
constexpr qint64 kLargestCsv =
    qint64(kTableRows + 1) * (kMostDataColumns * (2 * 3 * kCellLength + 3) + 2) +
    qint64(kTableRows + kMostDataColumns + 4) * 8;

int dump(Arguments args)
{
    QString error;
    if (!args.parse({}, kCommand, &error))
        return Fail(error);
    if (args.rest().size() != 1)
        return Fail(QStringLiteral("table dump wants one table file"));
    const QString path = args.rest().first();
    // As the editor does, a file longer than a table is read as far as a table goes.
    QByteArray bytes;
    QString reason;
    // The most a table can hold, counted in whole records of TableRecord::Size bytes.
    const qint64 whole = qint64(kTableRows) * TableRecord::Size;
    if (ReadInput(path, whole, &bytes, &reason, true) != FileRead::Ok)
        return Fail(QStringLiteral("%1 could not be read: %2").arg(InputName(path), reason));
    QString csv;
    if (!TableToCsv(bytes, &csv, &reason))
        return Fail(QStringLiteral("%1 is not a table: %2").arg(InputName(path), reason));
    return Print(csv) ? 0 : FailStandardOutput();
}

int import(Arguments args)
{
    QString error;
    if (!args.parse({{QStringLiteral("--kind"), true}, {QStringLiteral("--width"), true}}, kCommand,
                    &error))
        return Fail(error);
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("table import wants a CSV file and a table file"));
    const QString csvPath = args.rest().at(0);
    const QString tablePath = args.rest().at(1);

    // A choice is set only when its option is given; otherwise the field keeps its default and the
    // CSV's own #kind and #widths lines count.
    TableCsvChoices choices;
    if (const std::optional<QString> kind = args.value(QStringLiteral("--kind"))) {
        bool ok = false;
        const int value = kind->toInt(&ok);
        if (!ok || !IsTableKind(value))
            return Fail(QStringLiteral("--kind is 1, 2, 11 or 12, not \"%1\"").arg(*kind));
        // The cast loses nothing, since IsTableKind has let only the few small kind numbers
        // through.
        choices.kind = qint16(value);
    }
    // The option counts characters, while the choice holds twips in 16 bits. The message therefore
    // names 32767 divided by kTwipsPerCharacter, rounded down, as the largest count.
    if (const std::optional<QString> width = args.value(QStringLiteral("--width"))) {
        bool ok = false;
        const int chars = width->toInt(&ok);
        if (!ok || chars < 1 || chars * kTwipsPerCharacter > 32767)
            return Fail(QStringLiteral("--width wants 1 to %1 characters, not \"%2\"")
                            .arg(32767 / kTwipsPerCharacter)
                            .arg(*width));
        choices.width = qint16(chars * kTwipsPerCharacter);
    }

    QByteArray csv;
    QString reason;
    // The result is kept because the failures differ: a missing or unreadable file is reported
    // with the reason from ReadInput, one that is too large with the table's own limits.
    const FileRead read = ReadInput(csvPath, kLargestCsv, &csv, &reason);
    const QString csvName = InputName(csvPath);
    if (read == FileRead::Missing || read == FileRead::Unreadable)
        return Fail(QStringLiteral("%1: %2").arg(csvName, reason));
    if (read == FileRead::TooLarge)
        return Fail(QStringLiteral("%1: larger than any CSV a table of %2 columns and %3 rows "
                                   "can come from")
                        .arg(csvName)
                        .arg(kMostDataColumns)
                        .arg(kTableRows));
    QByteArray table;
    // The table is complete in memory before the output is touched, so a faulty CSV leaves an
    // existing table file as it was.
    if (!TableFromCsv(csv, choices, &table, &error))
        return Fail(QStringLiteral("%1: %2").arg(csvName, error));
    // For "-" the raw table bytes go to standard output, and main flushes what is still buffered;
    // a file name goes to SaveTableBytes instead.
    if (IsStandardStream(tablePath))
        return WriteStandardOutput(table) ? 0 : FailStandardOutput();
    return SaveTableBytes(table, tablePath, &error) ? 0 : Fail(error);
}

} // namespace

int TableCommand(Arguments args)
{
    // A reference into args, which outlives it here; mid(1) makes a new list without the action
    // word.
    const QStringList& words = args.rest();
    const QString action = words.value(0);
    if (action == QLatin1String("dump"))
        return dump(Arguments(words.mid(1)));
    if (action == QLatin1String("import"))
        return import(Arguments(words.mid(1)));
    return Fail(QStringLiteral("table wants \"dump TABLE\" or \"import CSV TABLE\""));
}

} // namespace orvane::cli
