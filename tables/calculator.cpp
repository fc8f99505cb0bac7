/*
 * Works a formula in two ways at once: as text in m_formula and as a running value in
 * m_accumulator. digit builds m_entry; operation applies the pending operator to the accumulator
 * and that entry, then holds the new operator until its right operand is typed, so 5 + 3 X 2 =
 * gives 8 and then 16. A step that overflows or otherwise fails ends in fail. recalculate drops
 * the running value and evaluates the text instead.
 */
#include "tables/calculator.h"

#include "common/formula.h"

#include <limits>

namespace orvane {

QString CalculatorNumber(qint32 value)
{
    return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value);
}

bool Calculator::applyTo(Operator op, qint32 left, qint32 right, qint32* out) const
{
    switch (op) {
    case Divide:
        return DivideRounded(left, right, out);
    case Multiply:
        return !__builtin_mul_overflow(left, right, out);
    case Subtract:
        return !__builtin_sub_overflow(left, right, out);
    case Add:
        return !__builtin_add_overflow(left, right, out);
    case Dice: {
        // 3 D 6 arrives with left 3 and right 6, and ThrowDice takes the 6 first.
        bool ok = false;
        *out = ThrowDice(right, left, &ok);
        return ok;
    }
    case None:
        break;
    }
    return false;
}

void Calculator::showAccumulator()
{
    m_result = CalculatorNumber(m_accumulator);
}

void Calculator::resetWork()
{
    m_accumulator = 0;
    m_entry = 0;
    m_pending = None;
    m_clearedEntry = false;
    m_inParenthesis = false;
    m_savedAccumulator = 0;
    m_savedOperator = None;
}

void Calculator::fail()
{
    clear();
    // Set after clear(), which puts "0" there; m_fresh is now true, so the next digit wipes the
    // word.
    m_result = QStringLiteral("ERROR");
}

void Calculator::digit(int k)
{
    if (m_fresh) {
        m_result.clear();
        m_formula.clear();
        m_fresh = false;
    }
    if (m_newEntry) {
        m_result.clear();
        m_newEntry = false;
    }
    // The blank is the sign position of the number's text; the evaluator skips it.
    const QString typed = QStringLiteral(" ") + QChar(u'0' + k);
    m_result += typed;
    m_formula += typed;
    qint64 value = 0;
    // Blanks are skipped: typing 1 and 2 makes " 1 2", which reads as 12.
    for (const QChar c : m_result) {
        if (!c.isDigit())
            continue;
        value = value * 10 + (c.unicode() - u'0');
        // Tested after every digit, so value stays far below the qint64 limit; 2147483648 already
        // fails.
        if (value > std::numeric_limits<qint32>::max()) {
            fail();
            return;
        }
    }
    m_entry = qint32(value);
}

void Calculator::operation(Operator op)
{
    // Indexed by Operator, so the order must follow the enum.
    static const char* const symbols[] = {"", "/", "X", "-", "+", "D"};
    m_formula += QLatin1String(symbols[op]);
    m_newEntry = true;
    if (m_accumulator == 0) {
        m_accumulator = m_entry;
        m_pending = op;
    } else if (m_pending != None && !m_clearedEntry) {
        if (!applyTo(m_pending, m_accumulator, m_entry, &m_accumulator)) {
            fail();
            return;
        }
        showAccumulator();
        m_pending = op;
        m_entry = 0;
    } else {
        // Comes here after a closed parenthesis, which leaves no pending operator, or after
        // clearEntry: 5 + 3 CE X keeps the 5 and swaps + for X.
        m_clearedEntry = false;
        m_entry = 0;
        m_pending = op;
    }
}

void Calculator::openParenthesis()
{
    if (m_inParenthesis || m_pending == None)
        return;
    m_formula += u'(';
    m_inParenthesis = true;
    // The outer step waits here; a zero accumulator lets the first operator inside take the entry
    // as its left operand.
    m_savedAccumulator = m_accumulator;
    m_savedOperator = m_pending;
    m_accumulator = 0;
    m_pending = None;
}

void Calculator::closeParenthesis()
{
    if (!m_inParenthesis)
        return;
    m_formula += u')';
    m_inParenthesis = false;
    if (m_pending != None && !m_clearedEntry) {
        qint32 inner = 0;
        // For 2 X (3 + 4), inner is 7 and the saved step then gives 2 * 7 = 14.
        if (!applyTo(m_pending, m_accumulator, m_entry, &inner) ||
            !applyTo(m_savedOperator, m_savedAccumulator, inner, &m_accumulator)) {
            fail();
            return;
        }
        showAccumulator();
        m_pending = None;
        m_entry = 0;
    }
}

void Calculator::equals()
{
    if (m_pending != None && !m_clearedEntry) {
        if (!applyTo(m_pending, m_accumulator, m_entry, &m_accumulator)) {
            fail();
            return;
        }
        showAccumulator();
    }
    resetWork();
    // Formula and result stay on show until the next digit.
    m_fresh = true;
}

void Calculator::clear()
{
    m_counter.clear();
    resetWork();
    m_fresh = true;
    m_newEntry = false;
    m_result = QStringLiteral("0");
    m_formula.clear();
}

void Calculator::clearEntry()
{
    m_newEntry = false;
    if (m_accumulator == 0)
        m_accumulator = m_entry;
    m_entry = 0;
    m_fresh = true;
    m_clearedEntry = true;
    m_result = QStringLiteral("0");
    if (!m_formula.isEmpty())
        m_formula.chop(1);
}

void Calculator::recalculate()
{
    // Copied first because clear() empties both.
    const QString formula = m_formula;
    const QString counter = m_counter;
    clear();
    m_formula = formula;
    m_result = CalculatorNumber(EvaluateFormula(QStringLiteral("+") + formula));
    m_counter = counter.isEmpty() ? QStringLiteral("1") : QString::number(counter.toInt() + 1);
}

void Calculator::paste(const QString& text)
{
    clear();
    m_formula = text.startsWith(u'+') ? text.mid(1) : text;
    recalculate();
}

} // namespace orvane
