/*
 * Turns rows of fields into comma-separated text and back. CsvRow joins what CsvField has quoted
 * where needed; ParseCsv goes through the text once, character by character, with quoted,
 * wasQuoted and rowOpen telling where it stands. On a bad quote it returns false with the row
 * number in error, and rows keeps those already finished.
 */
#include "tables/csv.h"

namespace orvane {

QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    // The text a"b becomes "a""b"; ParseCsv takes the doubled quote back as one.
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvRow(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields)
        out.append(CsvField(f));
    return out.join(QLatin1Char(','));
}

bool ParseCsv(const QString& text, QList<QStringList>* rows, QString* error)
{
    rows->clear();
    QStringList row;
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the field's closing quote has been seen
    // Set by the first character of a row, so a line break at the end of the text adds no extra
    // row, while a last row without one is still kept.
    bool rowOpen = false;
    const qsizetype n = text.size();
    auto endField = [&] {
        row.append(field);
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        rows->append(row);
        row.clear();
        rowOpen = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        rowOpen = true;
        if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // A carriage return and line feed together count as one line end. An empty line gives
            // a row with one empty field.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
        } else if (wasQuoted) {
            *error = QStringLiteral("row %1: text after a closing quote").arg(rows->size() + 1);
            return false;
        } else if (c == QLatin1Char('"') && field.isEmpty()) {
            // Only a quote at the start of a field opens quoting; in a"b it is an ordinary
            // character.
            quoted = true;
        } else {
            field.append(c);
        }
    }
    if (quoted) {
        *error = QStringLiteral("row %1: a quote is never closed").arg(rows->size() + 1);
        return false;
    }
    if (rowOpen)
        endRow();
    return true;
}

} // namespace orvane
