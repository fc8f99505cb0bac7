/*
 * Works out dice formulas in one pass over the characters, without building a tree. Digits gather
 * in a buffer and one operator stays pending until the next operator or the end supplies its right
 * operand, which gives the left-to-right order. Each arithmetic step goes through one helper that
 * turns failure into an empty optional. Dice throws reseed the random source before every draw.
 */
#include "common/formula.h"

#include "common/random.h"
#include "common/wait_cursor.h"

#include <cmath>
#include <limits>
#include <optional>

namespace orvane {

namespace {

constexpr int kPoolSize = 25;

// OpDice to OpSubtract must stay contiguous: the evaluator tests that range to tell arithmetic
// from parentheses.
enum Operator : int
{
    OpNone = 0,
    OpDice = 1,
    OpDivide = 2,
    OpMultiply = 3,
    OpAdd = 4,
    OpSubtract = 5,
    OpOpen = 6,
    OpClose = 7,
};

/** The digits of buffer as a 32-bit number; none when it does not fit. Empty gives 0. */
std::optional<qint32> bufferNumber(const QString& buffer)
{
    // The limit is tested after each digit, so even a very long number cannot overflow the 64
    // bits. On no value the evaluator keeps its previous operand.
    qint64 value = 0;
    for (const QChar c : buffer) {
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return qint32(value);
}

/** One binary step; none when it fails. */
std::optional<qint32> apply(int op, qint32 left, qint32 right)
{
    qint32 out = 0;
    bool ok = true;
    switch (op) {
    case OpDice:
        // ThrowDice takes the sides first: 3D6 arrives as left 3 and right 6.
        out = ThrowDice(right, left, &ok);
        break;
    case OpDivide:
        ok = DivideRounded(left, right, &out);
        break;
    case OpMultiply:
        ok = !__builtin_mul_overflow(left, right, &out);
        break;
    case OpAdd:
        ok = !__builtin_add_overflow(left, right, &out);
        break;
    case OpSubtract:
        ok = !__builtin_sub_overflow(left, right, &out);
        break;
    default:
        return std::nullopt;
    }
    if (!ok)
        return std::nullopt;
    return out;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool DivideRounded(qint32 left, qint32 right, qint32* result)
{
    if (right == 0)
        return false;
    // rint rounds halves to even in the default rounding mode.
    const double q = std::rint(double(left) / double(right));
    // Only -2147483648 / -1 gets here, as its quotient 2147483648 is one too large.
    if (q > std::numeric_limits<qint32>::max() || q < std::numeric_limits<qint32>::min())
        return false;
    *result = qint32(q);
    return true;
}

qint32 ThrowDice(qint32 sides, qint32 count, bool* ok)
{
    if (ok)
        *ok = true;
    if (count <= 0)
        return 0;
    // These limits also keep the total within 32 bits: 32767 dice of 32767 sides add up to at most
    // 1073676289.
    if (count > kMostDice || sides > kMostSides || sides < -kMostSides) {
        if (ok)
            *ok = false;
        return 0;
    }
    WaitCursor hourglass;
    qint32 total = 0;
    qint16 pool[kPoolSize];
    for (qint32 die = 0; die < count; ++die) {
        for (qint16& candidate : pool) {
            ReseedRandom();
            candidate = qint16(std::floor(RandomFraction() * sides) + 1);
        }
        ReseedRandom();
        total += pool[RandomBelow(kPoolSize)];
    }
    return total;
}

qint32 EvaluateFormula(const QString& text)
{
    WaitCursor hourglass;
    const QString f = text.mid(1);
    const qsizetype length = f.size();

    qint32 result = 0;
    qint32 left = 0;
    qint32 right = 0;
    QString buffer;
    int pending = OpNone;
    int savedOperator = OpNone;
    qint32 savedValue = 0;
    // Phase 0 collects the left operand, 1 the right one, and 2 means that both are there to be
    // worked.
    int phase = 0;

    for (qsizetype i = 0; i <= length; ++i) {
        const bool last = i == length;
        // The final position repeats the last character; an empty formula has none.
        const QChar ch = last ? (length > 0 ? f.back() : QChar()) : f.at(i);
        bool toApply = false;
        if (last) {
            if (const auto n = bufferNumber(buffer))
                right = *n;
            phase = 2;
            toApply = true;
        } else if (ch == u' ') {
            continue;
        } else if (isDigit(ch)) {
            buffer += ch;
            continue;
        } else if (phase == 0) {
            phase = 1;
            // A leading sign finds the buffer empty, so "+-5" becomes 0 - 5.
            if (const auto n = bufferNumber(buffer))
                left = *n;
            buffer.clear();
        } else if (phase == 1 && ch != u'(') {
            phase = 2;
            if (const auto n = bufferNumber(buffer))
                right = *n;
            buffer.clear();
            toApply = true;
        } else {
            toApply = true;
        }

        if (toApply && phase == 2) {
            if (pending == OpClose) {
                if (result == 0)
                    result = left;
                if (savedOperator >= OpDice && savedOperator <= OpSubtract) {
                    if (const auto v = apply(savedOperator, savedValue, result))
                        result = *v;
                }
                savedValue = 0;
            } else if (pending >= OpDice && pending <= OpSubtract) {
                // A failed step leaves result as it was: "+1+7/0+2" makes 8, skips the division
                // and ends at 10.
                if (const auto v = apply(pending, left, right))
                    result = *v;
            }
            // The result becomes the next left operand, so "+2+3X4" makes 5 and then 20.
            phase = 1;
            left = result;
            buffer.clear();
        }

        switch (ch.unicode()) {
        case 'D':
        case 'd':
            pending = OpDice;
            break;
        case '/':
        case 0xF7: // ÷
            pending = OpDivide;
            break;
        case 'X':
        case 'x':
            pending = OpMultiply;
            break;
        case '+':
            pending = OpAdd;
            break;
        case '-':
            pending = OpSubtract;
            break;
        case '(':
            // In "+2X(3+4)" this puts the multiply and the 2 aside, and phase 0 lets 3 start a new
            // left operand. The closing parenthesis works 3+4, and the turn after it applies the
            // saved multiply to 2 and 7, giving 14.
            savedOperator = pending;
            savedValue = result != 0 ? result : left;
            phase = 0;
            pending = OpOpen;
            break;
        case ')':
            pending = OpClose;
            break;
        default:
            break;
        }
    }
    // Digits and spaces alone: the number itself, not the 0 that no operator would leave.
    bool loneNumber = false;
    for (const QChar c : f) {
        if (isDigit(c))
            loneNumber = true;
        else if (c != u' ')
            return result;
    }
    // The loop's last turn put the digits in right; a number too large for 32 bits leaves its
    // initial 0.
    return loneNumber ? right : result;
}

} // namespace orvane
