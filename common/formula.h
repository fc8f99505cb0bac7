#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

/** Most dice one throw takes, and most sides of one die (a 16-bit candidate roll). */
constexpr qint32 kMostDice = 32767;
constexpr qint32 kMostSides = 32767;

/**
 * The sum of count dice of the given number of sides (note the order). Each die is one of 25
 * fresh candidate rolls picked at random. A count of 0 or less gives 0, 0 sides give 1 per die.
 * A count above kMostDice or sides beyond +-kMostSides fail: 0, and *ok false.
 */
qint32 ThrowDice(qint32 sides, qint32 count, bool* ok = nullptr);

/**
 * The value of a dice formula such as "+3D6+2". The first character is a prefix and is skipped.
 * Worked left to right without precedence, one level of parentheses; a step that fails
 * (division by zero, 32-bit overflow, a throw ThrowDice refuses) is skipped. An empty formula
 * gives 0; a formula that is a lone number gives that number.
 */
qint32 EvaluateFormula(const QString& text);

/** left / right in floating point, nearest integer with halves to even; false on failure. */
bool DivideRounded(qint32 left, qint32 right, qint32* result);

} // namespace orvane
