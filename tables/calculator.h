#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

/**
 * The working state of the formula calculator: builds the formula text in one display while it
 * works the running value in the other, left to right, with one level of parentheses.
 */
class Calculator
{
public:
    enum Operator : int
    {
        None = 0,
        Divide = 1,
        Multiply = 2,
        Subtract = 3,
        Add = 4,
        Dice = 5
    };

    /** The formula display (Label2). */
    const QString& formula() const { return m_formula; }
    /** The result display (Label1). */
    const QString& result() const { return m_result; }
    /** The red re-roll counter (Label3), empty before the first re-roll. */
    const QString& counter() const { return m_counter; }

    void digit(int k);
    void operation(Operator op);
    void openParenthesis();
    void closeParenthesis();
    void equals();
    /** "C": clears everything. */
    void clear();
    /** "CE": clears the entry and the last character of the formula. */
    void clearEntry();
    /** "RECAL": evaluates the formula again and counts the re-roll. */
    void recalculate();
    /** "PASTE": takes text (a leading "+" dropped) as the formula and evaluates it. */
    void paste(const QString& text);

private:
    void resetWork();
    /** A failing step: cleared as by "C", "ERROR" shown. */
    void fail();
    bool applyTo(Operator op, qint32 left, qint32 right, qint32* out) const;
    void showAccumulator();

    QString m_formula;
    QString m_result = QStringLiteral("0");
    QString m_counter;
    qint32 m_accumulator = 0;
    qint32 m_entry = 0;
    Operator m_pending = None;
    bool m_fresh = true;
    bool m_newEntry = false;
    bool m_clearedEntry = false;
    bool m_inParenthesis = false;
    qint32 m_savedAccumulator = 0;
    Operator m_savedOperator = None;
};

/** A whole number as the calculator shows it: a leading blank unless negative. */
QString CalculatorNumber(qint32 value);

} // namespace orvane
