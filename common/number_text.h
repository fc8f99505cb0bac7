#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

namespace orvane {

/** The standard number text of a single: " 6", " .8", "-1", " 12.5", at most 7 significant digits.
 */
QString NumberText(float value);

/** The standard number text of a 16-bit integer: " 6", "-1". */
QString NumberText(qint16 value);

/**
 * The numeric parse: skips leading blanks, takes the longest numeric prefix (sign, digits,
 * decimal point, exponent with E or D, or "&H" hexadecimal) and gives 0 when there is none.
 */
double ParseNumber(const QString& text);

/** Nearest 16-bit integer, halves to the even neighbour; nothing outside -32768..32767. */
std::optional<qint16> ToInteger(double value);

} // namespace orvane
