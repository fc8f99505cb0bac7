#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvane {

/** One field of a row written with RFC 4180 quoting: quoted when it holds a comma, a quote or
 * a line break, inner quotes doubled. */
QString CsvField(const QString& text);
/** A row of fields joined by commas (no line end). */
QString CsvRow(const QStringList& fields);

/**
 * The rows of RFC 4180 text: fields split at commas, quoted fields may hold commas, doubled
 * quotes and line breaks; CR LF and LF both end a row; a last line end adds no row. False with
 * error (naming the row) on a quote that is never closed or text after a closing quote.
 */
bool ParseCsv(const QString& text, QList<QStringList>* rows, QString* error);

} // namespace orvane
