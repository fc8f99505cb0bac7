/*
 * Checks a table's way through the program: formulas are worked out and dice thrown, the
 * calculator builds such formulas, the table file stores names, cells, widths and links, and the
 * table maker and the table result event show them. The earlier tests mostly call plain functions;
 * later ones drive real windows, found by object name, with scripted prompts and file dialogs, and
 * timers press buttons inside blocking dialogs. Requests to the table maker pass through the
 * shared DialogExchange. Viewer and sound calls are swapped through tableLinkParts and put back at
 * the end of the test.
 */
#include "common/dialog_exchange.h"
#include "common/formula.h"
#include "common/qt_prompter.h"
#include "common/random.h"
#include "common/record_io.h"
#include "common/window_openers.h"
#include "file_dialog_driver.h"
#include "scripted_prompter.h"
#include "tables/calculator.h"
#include "tables/calculator_dialog.h"
#include "tables/new_table_dialog.h"
#include "tables/select_dialog.h"
#include "tables/table_file.h"
#include "tables/table_links.h"
#include "tables/table_maker.h"
#include "tables/table_result.h"
#include "test_files.h"
#include "watched_fifo.h"
#include "unprivileged.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace orvane;

namespace {

/** Pearson's statistic of counts against a uniform expectation. */
double chiSquare(const std::vector<int>& counts, int total)
{
    // Counts of 8 and 12 out of 20 expect 10 each and give 4/10 + 4/10 = 0.8; a perfectly even
    // spread gives 0.
    const double expected = double(total) / double(counts.size());
    double sum = 0;
    for (const int c : counts)
        sum += (c - expected) * (c - expected) / expected;
    return sum;
}

} // namespace

// Holds the value of each formula between low and high, which are equal where no throw can vary.
// Operators apply strictly from left to right, so 2+3X4 is 5 times 4 = 20; parentheses come first,
// so 2+3X(4+5) is 5 times 9 = 45; and a half goes to the even neighbour, so 7/2 gives 4 while 5/2
// gives 2.
TEST(EvaluateFormula, GivesThePartsTableOfResults)
{
    const struct
    {
        const char* formula; // without the prefix
        qint32 low;
        qint32 high;
    } cases[] = {
        {"3D6", 3, 18},
        {"3D6+2", 5, 20},
        {"2+3X4", 20, 20},
        {"2D(3+4)", 2, 14},
        {"(5)", 5, 5},
        {"(2+3)X4", 20, 20},
        {"2+3X(4+5)", 45, 45},
        {"D6", 0, 0},
        {"7/2", 4, 4},
        {"5/2", 2, 2},
        {"7/0", 0, 0},
        {"5+", 5, 5},
        {"1D1", 1, 1},
        {"0D6", 0, 0},
        {"3 D 6 ", 3, 18},
        {"", 0, 0},
        // A lone number gives itself.
        {"5", 5, 5},
        {" 1 0", 10, 10},
        // Other spellings of the operators.
        {"3d1", 3, 3},
        {"9x3", 27, 27},
        {"9\u00F72", 4, 4},
        {"10-4-3", 3, 3},
        {"2-5", -3, -3},
        {"3/2", 2, 2},
        {"-7/2", -4, -4},
        // Other characters end a number and set nothing: 4 is left behind.
        {"4?+1", 1, 1},
    };
    for (const auto& c : cases) {
        // The leading + marks a text as a formula, as it does in a table cell. fromUtf8 is needed
        // for the division sign, which is not ASCII.
        const QString text = "+" + QString::fromUtf8(c.formula);
        for (int run = 0; run < 40; ++run) {
            const qint32 value = EvaluateFormula(text);
            ASSERT_GE(value, c.low) << c.formula;
            ASSERT_LE(value, c.high) << c.formula;
        }
    }
}

// Two dice of 3+4 = 7 sides give each end once in 49 throws on average, so 400 throws miss a given
// end about once in 3800 runs. The loop stops as soon as both were seen.
TEST(EvaluateFormula, DiceFormulasReachBothEnds)
{
    bool low = false, high = false;
    for (int run = 0; run < 400 && !(low && high); ++run) {
        const qint32 value = EvaluateFormula("+2D(3+4)");
        low = low || value == 2;
        high = high || value == 14;
    }
    EXPECT_TRUE(low && high);
}

// A step that cannot be worked out leaves the result so far, and the evaluation goes on behind it.
// In 6+65536X65536 the sum 65542 stands, because the product does not fit 32 bits.
TEST(EvaluateFormula, AFailingStepIsSkipped)
{
    const struct
    {
        const char* formula;
        qint32 value;
    } cases[] = {
        {"2147483647+1", 0},      // the sum overflows: result keeps its 0
        {"99999999999", 0},       // a number beyond 32 bits is not taken
        {"99999999999+3", 3},     // left stays 0
        {"65536X65536", 0},       // the product overflows
        {"6+65536X65536", 65542}, // the result before the product stays
        {"8/0+1", 1},             // result 0 after the skipped division
        {"2D40000", 0},           // too many sides for a candidate roll
        {"40000D1", 0},           // too many dice: no unbounded work
        {"999999999D6+1", 1},     // the throw is skipped, the sum goes on
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvaluateFormula(QString("+") + c.formula), c.value) << c.formula;
}

// The arguments are the sides, the number of dice and an optional flag. No dice, or a negative
// number of them, is a valid throw of 0, while one past kMostSides or kMostDice gives 0 with the
// flag cleared; only the flag tells the two apart.
TEST(ThrowDice, EdgeValues)
{
    bool ok = false;
    EXPECT_EQ(ThrowDice(6, 0, &ok), 0);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ThrowDice(6, -3), 0);
    EXPECT_EQ(ThrowDice(1, 5), 5);
    EXPECT_EQ(ThrowDice(0, 4), 4); // 0 sides give 1 per die
    EXPECT_EQ(ThrowDice(kMostSides, 1, &ok) >= 1, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(ThrowDice(kMostSides + 1, 1, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ThrowDice(6, kMostDice + 1, &ok), 0);
    EXPECT_FALSE(ok);
    const qint32 many = ThrowDice(2, kMostDice, &ok);
    EXPECT_TRUE(ok);
    EXPECT_GE(many, kMostDice);
    EXPECT_LE(many, 2 * kMostDice);
}

TEST(ThrowDice, RollsAreUniform)
{
    // 99.9999th percentiles of chi-square: a fair die fails about once in a million runs.
    const struct
    {
        int sides;
        double limit;
    } cases[] = {{6, 35.9}, {20, 58.2}};
    for (const auto& c : cases) {
        const int rolls = 3000 * c.sides;
        std::vector<int> counts(c.sides, 0);
        for (int r = 0; r < rolls; ++r) {
            const qint32 v = ThrowDice(c.sides, 1);
            ASSERT_GE(v, 1);
            ASSERT_LE(v, c.sides);
            // Faces count from 1 and the vector from 0; the asserts above keep the index inside
            // it.
            ++counts[v - 1];
        }
        EXPECT_LT(chiSquare(counts, rolls), c.limit) << c.sides << " sides";
    }
}

TEST(Random, ReseedsInOneTickStillDiffer)
{
    SeedRandom(7);
    std::vector<double> seen;
    for (int i = 0; i < 1000; ++i) {
        // The loop is far faster than a coarse clock ticks, so a seed taken from such a clock
        // alone would repeat values.
        ReseedRandom();
        seen.push_back(RandomFraction());
    }
    // Equal values stand side by side after sorting, so adjacent_find reaches the end only when
    // all 1000 differ.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    std::vector<int> counts(10, 0);
    for (const double v : seen) {
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        // A fraction below 1 times 10 gives 0 to 9: 0.37 counts in bin 3. Each bin expects 100 of
        // the 1000.
        ++counts[int(v * 10)];
    }
    EXPECT_LT(chiSquare(counts, 1000), 45.0); // 9 degrees of freedom, p below 1e-6
}

TEST(Random, SeedRepeatsAndBelowStaysInRange)
{
    SeedRandom(42);
    const double a = RandomFraction();
    SeedRandom(42);
    EXPECT_EQ(RandomFraction(), a);
    EXPECT_EQ(RandomBelow(0), 0u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_LT(RandomBelow(25), 25u);
    ReseedRandom();
}

// ---- The formula calculator

namespace {

/** Presses the keys of a sequence on a calculator model: digits, operators, ( ) = C E(CE). */
void press(Calculator& calc, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
        case '/':
            calc.operation(Calculator::Divide);
            break;
        case 'X':
            calc.operation(Calculator::Multiply);
            break;
        case '-':
            calc.operation(Calculator::Subtract);
            break;
        case '+':
            calc.operation(Calculator::Add);
            break;
        case 'D':
            calc.operation(Calculator::Dice);
            break;
        case '(':
            calc.openParenthesis();
            break;
        case ')':
            calc.closeParenthesis();
            break;
        case '=':
            calc.equals();
            break;
        case 'C':
            calc.clear();
            break;
        case 'E':
            calc.clearEntry();
            break;
        default:
            // Any character without a case of its own is taken as a digit, so a sequence may hold
            // only the keys above and 0 to 9.
            calc.digit(*k - '0');
        }
    }
}

qint32 shown(const Calculator& calc)
{
    bool ok = false;
    // ERROR or an empty result is no number: the check then fails with the text shown, and v is 0.
    const qint32 v = calc.result().trimmed().toInt(&ok);
    EXPECT_TRUE(ok) << calc.result().toStdString();
    return v;
}

} // namespace

// The calculator writes a blank before each digit and none before an operator, so 12+30 becomes "
// 1 2+ 3 0"; the evaluator skips blanks and reads 12 again. Each sequence runs 30 times on a new
// calculator, since a throw can only be checked by its range.
TEST(Calculator, BuildsTheFormulaAndItsValue)
{
    const struct
    {
        const char* keys;
        const char* formula;
        qint32 low;
        qint32 high;
    } cases[] = {
        {"3D6=", " 3D 6", 3, 18},
        {"2+3X4=", " 2+ 3X 4", 20, 20},
        {"2D(3+4)", " 2D( 3+ 4)", 2, 14},
        {"12+30=", " 1 2+ 3 0", 42, 42},
        {"9/2=", " 9/ 2", 4, 4},
        {"5-8=", " 5- 8", -3, -3},
        {"(7", " 7", 7, 7},       // "(" with nothing pending does nothing
        {"2+3)=", " 2+ 3", 5, 5}, // ")" outside a parenthesis does nothing
        {"3D6=C4", " 4", 4, 4},   // C clears all, the next digit starts afresh
    };
    for (const auto& c : cases) {
        for (int run = 0; run < 30; ++run) {
            Calculator calc;
            press(calc, c.keys);
            ASSERT_EQ(calc.formula(), QString::fromLatin1(c.formula)) << c.keys;
            const qint32 v = shown(calc);
            ASSERT_GE(v, c.low) << c.keys;
            ASSERT_LE(v, c.high) << c.keys;
        }
    }
    // The formula of 2D(3+4) evaluates as two seven-sided dice.
    Calculator calc;
    // The parenthesis gives 3+4 = 7, the number of sides; the built text then goes to the
    // evaluator with the + it expects in front.
    press(calc, "2D(3+4)");
    const qint32 v = EvaluateFormula("+" + calc.formula());
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 14);
}

// The first three sequences fail at a step: a division by zero, too many dice and a sum beyond 32
// bits. The last fails while its digits are still typed. After each the formula is empty and a new
// sum works at once, with no C needed.
TEST(Calculator, AFailingStepShowsError)
{
    for (const char* keys : {"8/0=", "99999D6=", "2147483647+1=", "9999999999"}) {
        Calculator calc;
        press(calc, keys);
        EXPECT_EQ(calc.result(), "ERROR") << keys;
        EXPECT_EQ(calc.formula(), "") << keys;
        // The state is cleared: a new sum works.
        press(calc, "2+2=");
        EXPECT_EQ(shown(calc), 4) << keys;
    }
}

TEST(Calculator, ClearEntryDropsTheLastCharacter)
{
    Calculator calc;
    press(calc, "7+5E");
    // The 5 was entered as a blank and a digit; only the digit goes, so the blank after the +
    // remains.
    EXPECT_EQ(calc.formula(), " 7+ ");
    EXPECT_EQ(calc.result(), "0");
    press(calc, "C");
    EXPECT_EQ(calc.formula(), "");
    EXPECT_EQ(calc.result(), "0");
}

TEST(Calculator, RecalCountsItsRerolls)
{
    Calculator calc;
    press(calc, "3D6");
    for (const char* counter : {"1", "2", "3"}) {
        calc.recalculate();
        EXPECT_EQ(calc.counter(), counter);
        EXPECT_EQ(calc.formula(), " 3D 6");
        const qint32 v = shown(calc);
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 18);
    }
    press(calc, "C");
    EXPECT_EQ(calc.counter(), "");
}

TEST(Calculator, PasteDropsThePlusAndRolls)
{
    Calculator calc;
    calc.paste("+1D20");
    EXPECT_EQ(calc.formula(), "1D20");
    EXPECT_EQ(calc.counter(), "1");
    const qint32 v = shown(calc);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 20);
}

namespace {

QPushButton* calcButton(QWidget* dialog, const QString& name)
{
    auto* b = dialog->findChild<QPushButton*>(name);
    EXPECT_NE(b, nullptr) << name.toStdString();
    return b;
}

QString labelText(QWidget* dialog, const char* name)
{
    auto* l = dialog->findChild<QLabel*>(QLatin1String(name));
    // A missing label gives a text of its own, so the comparison fails instead of the test
    // crashing.
    return l ? l->text() : QStringLiteral("<none>");
}

} // namespace

TEST(CalculatorDialog, ButtonsKeysAndDoneAnswerTheFormula)
{
    // AskFormula blocks until its dialog is closed, so the timer is set first: it fires in the
    // dialog's own event loop, works the buttons and presses DONE at the end. Without that last
    // click the call would not return.
    QTimer::singleShot(0, [&] {
        CalculatorDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "Form12" && w->isVisible())
                dialog = qobject_cast<CalculatorDialog*>(w);
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "CALC");
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowSystemMenuHint);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinMaxButtonsHint);
        calcButton(dialog, "Command3D2(3)")->click();
        calcButton(dialog, "Command3D3")->click();
        // Keys act while a digit button has the focus; Enter is equals.
        QPushButton* seven = calcButton(dialog, "Command3D2(7)");
        // The 6 is typed on the button of the 7 and still enters a 6: the key counts, not the
        // button that has the focus.
        QTest::keyClick(seven, Qt::Key_6);
        EXPECT_EQ(labelText(dialog, "Label2"), " 3D 6");
        QTest::keyClick(seven, Qt::Key_Return);
        const int v = labelText(dialog, "Label1").trimmed().toInt();
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 18);
        // Keys typed on DONE do nothing.
        QTest::keyClick(calcButton(dialog, "Command3D12"), Qt::Key_5);
        EXPECT_EQ(labelText(dialog, "Label2"), " 3D 6");
        calcButton(dialog, "Command3D12")->click();
    });
    EXPECT_EQ(AskFormula(), std::optional<QString>(" 3D 6"));
}

// Each key is tried on one dialog and its button on another. Both hold a 4 before and get a 2
// after, so that keys which write nothing themselves can be compared too: C, for one, removes the
// 4 in both.
TEST(CalculatorDialog, EachKeyPressesItsButtonAndNoOtherKeyDoesAnything)
{
    const struct
    {
        Qt::Key key;
        const char* button;
    } keys[] = {
        {Qt::Key_0, "Command3D2(0)"},        {Qt::Key_1, "Command3D2(1)"},
        {Qt::Key_2, "Command3D2(2)"},        {Qt::Key_3, "Command3D2(3)"},
        {Qt::Key_4, "Command3D2(4)"},        {Qt::Key_5, "Command3D2(5)"},
        {Qt::Key_6, "Command3D2(6)"},        {Qt::Key_7, "Command3D2(7)"},
        {Qt::Key_8, "Command3D2(8)"},        {Qt::Key_9, "Command3D2(9)"},
        {Qt::Key_Slash, "Command3D1(0)"},    {Qt::Key_X, "Command3D1(1)"},
        {Qt::Key_Asterisk, "Command3D1(1)"}, {Qt::Key_Minus, "Command3D1(2)"},
        {Qt::Key_Plus, "Command3D1(3)"},     {Qt::Key_D, "Command3D3"},
        {Qt::Key_Equal, "Command3D6"},       {Qt::Key_Return, "Command3D6"},
        {Qt::Key_Enter, "Command3D6"},       {Qt::Key_C, "Command3D5"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.button);
        CalculatorDialog typed(false);
        CalculatorDialog clicked(false);
        for (CalculatorDialog* d : {&typed, &clicked})
            calcButton(d, "Command3D2(4)")->click();
        QTest::keyClick(&typed, k.key);
        calcButton(&clicked, k.button)->click();
        for (CalculatorDialog* d : {&typed, &clicked})
            calcButton(d, "Command3D2(2)")->click();
        EXPECT_EQ(labelText(&typed, "Label2"), labelText(&clicked, "Label2"));
        EXPECT_NE(labelText(&typed, "Label2"), " 42") << "the key did something";
    }

    // A key of no button, a key event without a key code, and keys on the closing parenthesis.
    CalculatorDialog dialog(false);
    calcButton(&dialog, "Command3D2(4)")->click();
    QTest::keyClick(&dialog, Qt::Key_Q);
    // The event carries the text 7 but the key code 0; a dialog that went by the text would take
    // it for a digit.
    QKeyEvent noKey(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("7"));
    QApplication::sendEvent(&dialog, &noKey);
    QTest::keyClick(calcButton(&dialog, "Command3D8"), Qt::Key_5);
    EXPECT_EQ(labelText(&dialog, "Label2"), " 4");
}

// The timer types a 2 first, so there is a formula to lose: Esc answers no value at all and not
// the text entered so far.
TEST(CalculatorDialog, EscapeAnswersCancel)
{
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "Form12" && w->isVisible()) {
                QTest::keyClick(w->findChild<QPushButton*>("Command3D2(1)"), Qt::Key_2);
                QTest::keyClick(w, Qt::Key_Escape);
            }
        }
    });
    EXPECT_EQ(AskFormula(), std::nullopt);
}

// Pasting drops the + and rolls at once. After C, the keys 4 and + build a new formula, and
// copying puts the shown text " 4+" on the clipboard, with its blank and without a + in front.
TEST(CalculatorDialog, CopyAndPasteGoThroughTheClipboard)
{
    CalculatorDialog dialog(false);
    QGuiApplication::clipboard()->setText("+1D20");
    calcButton(&dialog, "Command3D11")->click();
    EXPECT_EQ(labelText(&dialog, "Label2"), "1D20");
    EXPECT_EQ(labelText(&dialog, "Label3"), "1");
    const int v = labelText(&dialog, "Label1").trimmed().toInt();
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 20);
    calcButton(&dialog, "Command3D5")->click();
    calcButton(&dialog, "Command3D2(4)")->click();
    calcButton(&dialog, "Command3D1(3)")->click();
    calcButton(&dialog, "Command3D10")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), " 4+");
}

TEST(CalculatorDialog, ThePaletteOpensItByName)
{
    ASSERT_TRUE(ShowNamedWindow("Form12"));
    QWidget* shownDialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "Form12" && w->isVisible())
            shownDialog = w;
    }
    ASSERT_NE(shownDialog, nullptr);
    // On its own, DONE only closes it and answers nothing.
    DialogExchange::instance().State = ExchangeCancel;
    calcButton(shownDialog, "Command3D12")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(DialogExchange::instance().State, ExchangeCancel);
}

// ---- Table files

namespace {

// A record is 1554 bytes: two 16-bit numbers, an info value and a row height, then 31 texts of 50
// characters, 4 + 31 * 50.
constexpr int R = TableRecord::Size;

qint16 infoOf(const QByteArray& bytes, int record)
{
    // Records count from 1, so record 8 begins at byte 7 * 1554 = 10878.
    return GetInt16(bytes.constData() + qsizetype(record - 1) * R);
}

QString fieldOf(const QByteArray& bytes, int record, int field)
{
    // Field 0 of record n is the name of column n, and field c is the cell of row n in column c.
    // Field 2 of record 5 begins at 4 * 1554 + 4 + 100 = 6320.
    return QString::fromLatin1(bytes.constData() + qsizetype(record - 1) * R + 4 + field * 50, 50);
}

/** A table of columns data columns, rows first..last filled with "r<row>c<column>". */
TableData filledTable(int columns, int first, int last)
{
    TableData t;
    // ColumnCount is one more than the number of data columns, which count from 1.
    t.ColumnCount = columns + 1;
    for (int c = 1; c <= columns; ++c) {
        t.setName(c, QString(QChar(u'A' + c - 1)));
        // Each column has a width of its own, 1001, 1002 and so on, so a test can see which column
        // a stored width came from.
        t.setWidth(c, qint16(1000 + c));
    }
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= columns; ++c)
            t.setCell(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    return t;
}

TableData loaded(const QString& path, const QString& links = {})
{
    TableData t;
    QString error;
    EXPECT_TRUE(LoadTable(t, path, links, &error)) << error.toStdString();
    return t;
}

} // namespace

// The info values of the first four records hold the kind, the column count, RowMark and the
// relative-links flag. From record 5 on they hold widths, beginning with column 3, and the last
// record holds the end marker. Past the last column the preceding value is repeated, which is why
// records 6 and 7 carry 1003 too.
TEST(TableFile, FiveRowsEndWithTheMarkerInRecordEight)
{
    TableData t = filledTable(3, 1, 5);
    t.Kind = MultiColumnTable;
    t.setHeight(2, 300);
    const QByteArray bytes = TableBytes(t);
    ASSERT_EQ(bytes.size(), 8 * R);
    EXPECT_EQ(infoOf(bytes, 1), 2);
    EXPECT_EQ(infoOf(bytes, 2), 4);
    EXPECT_EQ(infoOf(bytes, 3), 7); // RowMark: rows in use are 7 - 2
    EXPECT_EQ(infoOf(bytes, 4), 0);
    EXPECT_EQ(infoOf(bytes, 5), 1003); // width of column 3
    EXPECT_EQ(infoOf(bytes, 6), 1003); // no column 4: the preceding value
    EXPECT_EQ(infoOf(bytes, 7), 1003);
    EXPECT_EQ(infoOf(bytes, 8), kTableEndMarker);
    // The second number of record 2 is the height of row 2.
    EXPECT_EQ(GetInt16(bytes.constData() + R + 2), 300);
    EXPECT_EQ(fieldOf(bytes, 1, 0), QString("A").leftJustified(50));
    EXPECT_EQ(fieldOf(bytes, 3, 0), QString("C").leftJustified(50));
    EXPECT_EQ(fieldOf(bytes, 4, 0), QString("C").leftJustified(50)); // repeats the last name
    EXPECT_EQ(fieldOf(bytes, 5, 2), QString("r5c2").leftJustified(50));
    EXPECT_EQ(fieldOf(bytes, 5, 4), QString(50, u' ')); // beyond the last data column
    EXPECT_EQ(fieldOf(bytes, 8, 1), QString(50, u' '));
}

// With text in all 499 rows no record is left for the end marker, and RowMark is 0. The file is
// 499 * 1554 = 775446 bytes, and a reader must manage without either sign.
TEST(TableFile, AFullTableHas499RecordsAndNoRowMark)
{
    const QByteArray bytes = TableBytes(filledTable(2, 1, kTableRows));
    ASSERT_EQ(bytes.size(), kTableRows * R);
    EXPECT_EQ(infoOf(bytes, 3), 0);
    EXPECT_NE(infoOf(bytes, kTableRows), kTableEndMarker);
}

TEST(TableFile, OneDataColumnStoresNoWidth)
{
    TableData t = filledTable(1, 1, 3);
    t.Kind = OneColumnChart;
    t.RelativeLinks = false;
    const QByteArray bytes = TableBytes(t);
    EXPECT_EQ(infoOf(bytes, 2), 2);
    for (int record = 5; record < bytes.size() / R; ++record)
        EXPECT_EQ(infoOf(bytes, record), 0) << record; // record 4's flag repeated
}

TEST(TableFile, RowsAfterAGapAreKept)
{
    // Rows 11 and 12 stay empty. Row 20 is the last with text, so RowMark is 20 + 2 = 22, also the
    // number of the marker's record. Reading must not stop at the first empty row, or rows 13 to
    // 20 would be lost.
    TableData t = filledTable(2, 1, 10);
    for (int r = 13; r <= 20; ++r)
        t.setCell(r, 1, QStringLiteral("late %1").arg(r));
    QTemporaryDir dir;
    const QString path = dir.filePath("gap");
    ASSERT_TRUE(SaveTable(t, path, dir.path(), nullptr));
    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 22 * R);
    EXPECT_EQ(infoOf(bytes, 22), kTableEndMarker);
    EXPECT_EQ(infoOf(bytes, 3), 22);
    const TableData back = loaded(path);
    EXPECT_EQ(back.cell(13, 1), "late 13");
    EXPECT_EQ(back.cell(20, 1), "late 20");
    EXPECT_EQ(back.cell(10, 2), "r10c2");
}

// Sends texts that storage treats differently through a file and back: trailing blanks are lost,
// 50 characters fit exactly, 60 are cut to 50, and an accented letter within Latin-1 survives.
TEST(TableFile, SaveAndLoadKeepTheTable)
{
    TableData t = filledTable(4, 1, 6);
    t.Kind = MultiColumnDatabase;
    t.setCell(2, 1, "trailing   ");
    t.setCell(3, 1, QString(50, u'x'));
    t.setCell(4, 1, QString(60, u'y'));
    t.setCell(5, 3, "+3D6");
    t.setCell(6, 4, QString::fromUtf8("caf\u00e9"));
    t.setHeight(6, 999);
    t.setWidth(4, 2400);
    QTemporaryDir dir;
    const QString path = dir.filePath("table");
    QString error;
    ASSERT_TRUE(SaveTable(t, path, dir.path(), &error)) << error.toStdString();
    TableData back;
    back.setWidth(1, 777); // data columns 1 and 2 have no stored width: they keep theirs
    ASSERT_TRUE(LoadTable(back, path, dir.path(), &error));
    EXPECT_EQ(back.Kind, MultiColumnDatabase);
    EXPECT_EQ(back.ColumnCount, 5);
    EXPECT_FALSE(back.RelativeLinks);
    EXPECT_EQ(back.cell(2, 1), "trailing");
    EXPECT_EQ(back.cell(3, 1), QString(50, u'x'));
    EXPECT_EQ(back.cell(4, 1), QString(50, u'y'));
    EXPECT_EQ(back.cell(5, 3), "+3D6");
    EXPECT_EQ(back.cell(6, 4), QString::fromUtf8("caf\u00e9"));
    EXPECT_EQ(back.name(4), "D");
    EXPECT_EQ(back.height(6), 999);
    EXPECT_EQ(back.width(3), 1003);
    EXPECT_EQ(back.width(4), 2400);
    EXPECT_EQ(back.width(1), 777);
    EXPECT_FALSE(back.Modified);
}

// With RelativeLinks set, a save copies the linked files into the links folder and stores just the
// mark and the bare file name; a load puts the folder back in front of the name. The first
// character tells the kind of link: ' for a picture, ~ for a text and @ for a sound.
TEST(TableFile, RelativeLinksAreStoredBareAndResolved)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("pics");
    QDir(dir.path()).mkpath("D");
    const QString orc = dir.filePath("pics/ORC.BMP");
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(orc, "BMP"));
    writeAll(dir.filePath("pics/notes.txt"), "hello\n");
    TableData t = filledTable(2, 1, 2);
    t.RelativeLinks = true;
    t.setCell(1, 1, "'" + orc);
    t.setCell(1, 2, "~" + dir.filePath("pics/notes.txt"));
    t.setCell(2, 1, "+2D4"); // formulas stay as they are
    const QString d = dir.filePath("D");
    const QString path = d + "/table";
    ASSERT_TRUE(SaveTable(t, path, d, nullptr));
    const QByteArray bytes = readAll(path);
    EXPECT_EQ(infoOf(bytes, 4), -1);
    EXPECT_EQ(fieldOf(bytes, 1, 1), QString("'ORC.BMP").leftJustified(50));
    EXPECT_EQ(fieldOf(bytes, 1, 2), QString("~notes.txt").leftJustified(50));
    EXPECT_EQ(fieldOf(bytes, 2, 1), QString("+2D4").leftJustified(50));
    EXPECT_EQ(readAll(d + "/ORC.BMP"), readAll(orc));
    EXPECT_EQ(readAll(d + "/notes.txt"), "hello\n");

    const TableData back = loaded(path, d);
    EXPECT_TRUE(back.RelativeLinks);
    EXPECT_EQ(back.cell(1, 1), "'" + d + "/ORC.BMP");
    EXPECT_EQ(back.cell(1, 2), "~" + d + "/notes.txt");
    EXPECT_EQ(back.picture(1, 1).size(), QSize(3, 2));
    // Read for its texts alone, the same cells come back and no picture is decoded.
    TableData texts;
    QString error;
    ASSERT_TRUE(ReadTable(texts, path, d, &error)) << error.toStdString();
    EXPECT_EQ(texts.cell(1, 1), "'" + d + "/ORC.BMP");
    EXPECT_EQ(texts.cell(1, 2), "~" + d + "/notes.txt");
    EXPECT_TRUE(texts.picture(1, 1).isNull());

    // Saved again into its own folder: each file would be copied onto itself, and is kept.
    QStringList warnings;
    ASSERT_TRUE(SaveTable(back, path, d, nullptr, &warnings));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join("\n").toStdString();
    EXPECT_EQ(readAll(d + "/ORC.BMP"), readAll(orc));
}

// Both links would be stored as x.txt, a single file in the out folder. The first copy stands, the
// second is held back with a warning that names its source, and the save as a whole still
// succeeds.
TEST(TableFile, TwoLinkedFilesOfOneNameAreNotMixed)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a");
    QDir(dir.path()).mkpath("b");
    QDir(dir.path()).mkpath("out");
    writeAll(dir.filePath("a/x.txt"), "first");
    writeAll(dir.filePath("b/x.txt"), "second");
    TableData t = filledTable(2, 1, 1);
    t.RelativeLinks = true;
    t.setCell(1, 1, "~" + dir.filePath("a/x.txt"));
    t.setCell(1, 2, "~" + dir.filePath("b/x.txt"));
    QStringList warnings;
    ASSERT_TRUE(SaveTable(t, dir.filePath("out/t"), dir.filePath("out"), nullptr, &warnings));
    EXPECT_EQ(readAll(dir.filePath("out/x.txt")), "first");
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(dir.filePath("b/x.txt")));
}

TEST(TableFile, ALinkedFileIsNotCopiedOverAFileTheUserMayNotWrite)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("a");
    QDir(dir.path()).mkpath("out");
    // Anyone may add and remove files in out: only the file's own mode protects it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755)));
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("out"), QFileDevice::Permissions(0x7777)));
    writeAll(dir.filePath("a/x.txt"), "ours");
    writeAll(dir.filePath("out/x.txt"), "theirs");
    ASSERT_TRUE(QFile::setPermissions(dir.filePath("out/x.txt"), QFileDevice::ReadOwner |
                                                                     QFileDevice::ReadGroup |
                                                                     QFileDevice::ReadOther));
    TableData t = filledTable(2, 1, 1);
    t.RelativeLinks = true;
    t.setCell(1, 1, "~" + dir.filePath("a/x.txt"));
    QStringList warnings;
    {
        Unprivileged user;
        ASSERT_TRUE(user.active());
        ASSERT_TRUE(SaveTable(t, dir.filePath("out/t"), dir.filePath("out"), nullptr, &warnings));
    }
    // The folder would allow replacing the file, but the file's own mode forbids it, so the copy
    // is refused. That does not fail the save: SaveTable answered true, and the reason is in the
    // one warning.
    EXPECT_EQ(readAll(dir.filePath("out/x.txt")), "theirs");
    EXPECT_EQ(warnings, QStringList({dir.filePath("a/x.txt") + " could not be copied to " +
                                     dir.filePath("out/x.txt") + ": Permission denied."}));
}

// Loading puts the links folder in front of a stored name, so a name with .. or a folder part
// could lead out of it. Such a cell keeps the text it has in the file and adds one warning, while
// the bare ~fine.txt becomes ~/links/fine.txt.
TEST(TableFile, NamesThatLeaveTheFolderAreNotResolved)
{
    TableData t = filledTable(2, 1, 1);
    t.RelativeLinks = true;
    QByteArray bytes = TableBytes(t);
    const QString hostile[] = {"~../secret", "'/etc/passwd", "@..", "~sub/dir.txt"};
    QString error;
    QStringList warnings;
    for (const QString& cell : hostile) {
        // Byte 4 + 50 = 54 is field 1 of record 1, the cell in row 1 and column 1. Writing it into
        // the finished bytes goes past anything a save does to links.
        PutText(bytes.data() + 4 + 50, 50, cell);
        TableData back;
        warnings.clear();
        ASSERT_TRUE(ParseTable(bytes, back, "/links", &error, &warnings));
        EXPECT_EQ(back.cell(1, 1), cell);
        EXPECT_EQ(warnings.size(), 1);
    }
    PutText(bytes.data() + 4 + 50, 50, "~fine.txt");
    TableData back;
    ASSERT_TRUE(ParseTable(bytes, back, "/links", &error, nullptr));
    EXPECT_EQ(back.cell(1, 1), "~/links/fine.txt");
}

// The table in memory is larger than the file: 40 rows against 5 and three data columns against
// two, with a height and a picture of its own. What the file does not hold must end empty or at
// its default, or old cells would show among the new ones.
TEST(TableFile, LoadingClearsTheOldTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(SaveTable(filledTable(2, 1, 5), dir.filePath("small"), dir.path(), nullptr));
    TableData t = filledTable(3, 1, 40);
    t.setHeight(30, 1234);
    t.setPicture(20, 1, QImage(2, 2, QImage::Format_RGB32));
    QString error;
    ASSERT_TRUE(LoadTable(t, dir.filePath("small"), dir.path(), &error));
    EXPECT_EQ(t.ColumnCount, 3);
    EXPECT_EQ(t.cell(5, 2), "r5c2");
    EXPECT_EQ(t.cell(6, 1), "");
    EXPECT_EQ(t.cell(40, 1), "");
    EXPECT_EQ(t.cell(40, 3), "");
    EXPECT_EQ(t.name(3), "");
    EXPECT_EQ(t.height(30), kDefaultRowHeight);
    EXPECT_TRUE(t.picture(20, 1).isNull());
}

// Each broken file is refused with a reason and its path, and the table passed in keeps its
// ColumnCount of 4 and its texts. Column counts of 1, 32 and -5 and kinds of 3 and -99 lie outside
// what is accepted.
TEST(TableFile, AFileThatIsNoTableLeavesTheTable)
{
    const QByteArray good = TableBytes(filledTable(2, 1, 3));
    auto withInfo = [&](int record, qint16 value) {
        QByteArray b = good;
        // Changes only the info value at the start of one record of a good file, so a refusal can
        // have no other cause.
        PutInt16(b.data() + (record - 1) * R, value);
        return b;
    };
    const struct
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", QByteArray(), "too short"},
        {"three records", good.left(3 * R), "too short"},
        {"one column", withInfo(2, 1), "column count"},
        {"32 columns", withInfo(2, 32), "column count"},
        {"negative columns", withInfo(2, -5), "column count"},
        {"kind 3", withInfo(1, 3), "kind"},
        {"kind -99", withInfo(1, -99), "kind"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.what);
        writeAll(path, c.bytes);
        TableData t = filledTable(3, 1, 2);
        QString error;
        EXPECT_FALSE(LoadTable(t, path, dir.path(), &error)) << c.what;
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(t.ColumnCount, 4) << c.what;
        EXPECT_EQ(t.cell(2, 3), "r2c3") << c.what;
    }
    // Missing records and a foreign tail are read as far as they go.
    QByteArray cut = good.left(4 * R + 100);
    TableData t;
    QString error;
    EXPECT_TRUE(ParseTable(cut, t, {}, &error));
    EXPECT_EQ(t.cell(3, 2), "r3c2");
    // Negative widths and heights from a file never reach the grid.
    QByteArray odd = withInfo(5, -40);
    PutInt16(odd.data() + 2, -7);
    EXPECT_TRUE(ParseTable(odd, t, {}, &error));
    EXPECT_EQ(t.height(1), kDefaultRowHeight);
}

// Opening a pipe to read waits for a writer, and /dev/zero never ends, so a plain read could hang
// the program. The reading functions must give up before they open the pipe, which the watcher
// confirms at the end.
TEST(TableFile, ADeviceAFifoOrAFolderIsNoTableAndNoLinkedFileAndIsNotWaitedOn)
{
    QTemporaryDir dir;
    WatchedFifo fifo(dir.filePath("pipe").toStdString());
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir().mkdir(dir.filePath("folder")));
    for (const QString& path :
         {QStringLiteral("/dev/zero"), dir.filePath("pipe"), dir.filePath("folder")}) {
        SCOPED_TRACE(path.toStdString());
        TableData t = filledTable(3, 1, 2);
        QString error;
        EXPECT_FALSE(LoadTable(t, path, dir.path(), &error));
        EXPECT_TRUE(error.startsWith(path + " could not be read: ")) << error.toStdString();
        EXPECT_EQ(t.cell(2, 3), "r2c3");
        TableHeader header;
        EXPECT_FALSE(ReadTableHeader(path, &header, &error));
        TableRecord record;
        EXPECT_FALSE(ReadTableRecord(path, 1, &record));
        // Two names were asked for, so two come back, both empty, and a caller can still index the
        // list by column.
        EXPECT_EQ(ReadTableColumnNames(path, 2), QStringList({"", ""}));
    }
    // Links to them: no picture, and a module copy is refused.
    TableData linked = filledTable(2, 1, 2);
    linked.setCell(1, 1, "'" + dir.filePath("pipe"));
    linked.setCell(2, 1, "~/dev/zero");
    linked.RelativeLinks = true;
    ASSERT_TRUE(QDir().mkdir(dir.filePath("module")));
    QStringList warnings;
    ASSERT_TRUE(
        SaveTable(linked, dir.filePath("module/t"), dir.filePath("module"), nullptr, &warnings));
    // Neither linked file can be copied, so each gives a warning and the folder holds the table
    // alone. System entries are listed too, or a copied pipe would not be seen.
    EXPECT_EQ(warnings.size(), 2) << warnings.join(" | ").toStdString();
    EXPECT_EQ(QDir(dir.filePath("module")).entryList(QDir::Files | QDir::System),
              QStringList({"t"}));
    linked.RelativeLinks = false;
    ASSERT_TRUE(SaveTable(linked, dir.filePath("t"), dir.path(), nullptr));
    TableData back;
    ASSERT_TRUE(LoadTable(back, dir.filePath("t"), dir.path(), nullptr));
    EXPECT_TRUE(back.picture(1, 1).isNull());
    EXPECT_FALSE(fifo.opened());
}

TEST(TableFile, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("plain"), "not a folder");
    QString error;
    // A plain file stands where the path needs a folder, so the save fails even for a user whom
    // file modes do not stop.
    EXPECT_FALSE(SaveTable(filledTable(1, 1, 1), dir.filePath("plain/table"), dir.path(), &error));
    EXPECT_TRUE(error.contains("could not be saved")) << error.toStdString();
    EXPECT_EQ(readAll(dir.filePath("plain")), "not a folder");
}

TEST(TableFile, RecordsAndHeaderReadDirectly)
{
    QTemporaryDir dir;
    TableData t = filledTable(3, 1, 6);
    t.Kind = OneColumnDatabase;
    ASSERT_TRUE(SaveTable(t, dir.filePath("t"), dir.path(), nullptr));
    TableHeader header;
    QString error;
    ASSERT_TRUE(ReadTableHeader(dir.filePath("t"), &header, &error));
    EXPECT_EQ(header.Kind, OneColumnDatabase);
    EXPECT_EQ(header.ColumnCount, 4);
    // Six rows give 6 + 2 = 8. The file also has 8 records, so record 9 does not exist, and record
    // 0 does not either, as they count from 1.
    EXPECT_EQ(header.RowMark, 8);
    EXPECT_FALSE(header.RelativeLinks);
    TableRecord record;
    ASSERT_TRUE(ReadTableRecord(dir.filePath("t"), 6, &record));
    EXPECT_EQ(record.Cells[3], "r6c3");
    // A failed read leaves record as it was: the bytes written out at the end are still those of
    // record 6.
    EXPECT_FALSE(ReadTableRecord(dir.filePath("t"), 9, &record));
    EXPECT_FALSE(ReadTableRecord(dir.filePath("t"), 0, &record));
    EXPECT_EQ(ReadTableColumnNames(dir.filePath("t"), 3), QStringList({"A", "B", "C"}));
    // A record the file does not hold gives an empty name.
    writeAll(dir.filePath("short"), readAll(dir.filePath("t")).left(R + R / 2));
    // The file was cut after one and a half records, so the name of column 1 is whole and the half
    // record counts as missing.
    EXPECT_EQ(ReadTableColumnNames(dir.filePath("short"), 3), QStringList({"A", "", ""}));
    // A record written and read again is the same 1554 bytes.
    QByteArray raw(R, '\0');
    record.write(raw.data());
    EXPECT_EQ(raw, readAll(dir.filePath("t")).mid(5 * R, R));
}

// ---- The table maker and the New Table dialog

namespace {

// Opens the table maker for each test and closes it afterwards. grid and editor point into the
// maker and are valid only as long as it exists.
class TableMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        maker = ShowTableMaker();
        ASSERT_NE(maker, nullptr);
        grid = maker->findChild<QTableView*>("Grid1");
        editor = maker->findChild<QLineEdit*>("Text1");
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(editor, nullptr);
    }

    void TearDown() override
    {
        if (maker)
            maker->closeMaker();
        QCoreApplication::processEvents();
        // Dialogs a test left open are closed as well, since other tests search the top-level
        // windows by name and could find them.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "Form11" || w->objectName() == "Form12")
                w->close();
        }
        QCoreApplication::processEvents();
    }

    QPushButton* button(const char* name) { return maker->findChild<QPushButton*>(name); }

    NewTableDialog* newTableDialog()
    {
        button("Command3D10")->click();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<NewTableDialog*>(w); d && d->isVisible())
                return d;
        }
        return nullptr;
    }

    /** A saved table with rows 1 to rows filled in columns data columns. */
    QString savedTable(const char* name, int columns, int rows)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SaveTable(filledTable(columns, 1, rows), path, dir.path(), nullptr));
        return path;
    }

    QTemporaryDir dir;
    QPointer<TableMaker> maker;
    QTableView* grid = nullptr;
    QLineEdit* editor = nullptr;
};

} // namespace

// The data columns A to D make a ColumnCount of 5, while the grid's model counts from 0 and has 4.
// A pixel is 15 twips, so 1800 twips are 120 pixels.
TEST_F(TableMakerTest, StartsWithFourNamedColumns)
{
    EXPECT_EQ(maker->windowTitle(), "TABLE MAKER");
    EXPECT_EQ(maker->objectName(), "Form10");
    const TableData& t = maker->table();
    EXPECT_EQ(t.ColumnCount, 5);
    EXPECT_EQ(t.Kind, MultiColumnTable);
    EXPECT_FALSE(t.RelativeLinks);
    EXPECT_EQ(grid->model()->rowCount(), 499);
    EXPECT_EQ(grid->model()->columnCount(), 4);
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(grid->model()->headerData(c - 1, Qt::Horizontal).toString(),
                  QString(QChar(u'A' + c - 1)));
        EXPECT_EQ(grid->horizontalHeader()->sectionSize(c - 1), 120); // 1800 twips
    }
    EXPECT_EQ(grid->model()->headerData(498, Qt::Vertical).toString(), "499");
    EXPECT_EQ(maker->currentRow(), 1);
    EXPECT_EQ(maker->currentColumn(), 1);
    // The palette's table-grid button shows the same single window.
    ASSERT_TRUE(ShowNamedWindow("Form10"));
    EXPECT_EQ(openTableMaker(), maker.data());
}

// The first key goes to the grid and starts the editor line with that character and the cursor
// behind it. Further keys are appended, and Enter writes the text to the current cell, row 3 and
// column 2.
TEST_F(TableMakerTest, TypingStartsTheEditorAndEnterStoresTheCell)
{
    maker->setCurrentCell(3, 2);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(editor->text(), "x");
    EXPECT_EQ(editor->cursorPosition(), 1);
    QTest::keyClicks(editor, "yz");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(maker->table().cell(3, 2), "xyz");
    EXPECT_TRUE(maker->table().Modified);
    // Selecting a cell shows its text in the editor.
    maker->setCurrentCell(1, 1);
    EXPECT_EQ(editor->text(), "");
    maker->setCurrentCell(3, 2);
    EXPECT_EQ(editor->text(), "xyz");
    EXPECT_EQ(editor->maxLength(), 50);
}

TEST_F(TableMakerTest, NamingAColumn)
{
    ScriptedPrompter prompter;
    maker->setCurrentCell(0, 0); // no current cell: column 0
    button("Command3D2")->click();
    EXPECT_TRUE(prompter.boxes.isEmpty());

    maker->setCurrentCell(7, 2);
    // An empty text is what a cancelled input box gives, so it is taken as no change and column 2
    // keeps its name B.
    prompter.type(""); // cancelled
    button("Command3D2")->click();
    EXPECT_EQ(maker->table().name(2), "B");
    EXPECT_EQ(maker->currentRow(), 7);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, "Enter a name for this column");
    EXPECT_EQ(prompter.boxes[0].title, "QUENTARO");

    prompter.type("Treasure");
    button("Command3D2")->click();
    EXPECT_EQ(maker->table().name(2), "Treasure");
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Treasure");
    EXPECT_EQ(maker->currentRow(), 7);
    EXPECT_EQ(maker->currentColumn(), 2);
}

// Each activation works the formula out anew and shows the number in a message, so all 20 values
// must lie in the range of 3D6. A plain text shows nothing, and the count stays at 20.
TEST_F(TableMakerTest, AFormulaCellShowsItsValueOnDoubleClick)
{
    maker->setCurrentCell(2, 3);
    ASSERT_TRUE(maker->putIntoCurrentCell("+3D6"));
    ScriptedPrompter prompter;
    for (int i = 0; i < 20; ++i)
        maker->activateCell(2, 3);
    ASSERT_EQ(prompter.boxes.size(), 20);
    for (const auto& box : prompter.boxes) {
        EXPECT_EQ(box.title, "Velkor");
        EXPECT_TRUE(box.text.startsWith(' '));
        const int v = box.text.toInt();
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 18);
    }
    // Plain text does nothing.
    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("Orc");
    maker->activateCell(1, 1);
    EXPECT_EQ(prompter.boxes.size(), 20);
}

TEST_F(TableMakerTest, TextsOverFiftyCharactersAreRefused)
{
    ScriptedPrompter prompter;
    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("kept");
    // One character too many is refused as a whole and not cut, so the cell keeps its old text.
    QGuiApplication::clipboard()->setText(QString(51, u'z'));
    button("Command3D12")->click();
    EXPECT_EQ(maker->table().cell(1, 1), "kept");
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.contains("50 characters"));
    // Fifty fit; copy and paste move a cell.
    QGuiApplication::clipboard()->setText(QString(50, u'z'));
    button("Command3D12")->click();
    EXPECT_EQ(maker->table().cell(1, 1), QString(50, u'z'));
    // The editor tells when typing or pasting goes past 50 characters.
    prompter.boxes.clear();
    // 45 and 10 characters make 55, so the insert crosses the limit of 50 and is told once.
    editor->setText(QString(45, u'a'));
    editor->setCursorPosition(45);
    editor->insert(QString(10, u'b'));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, "A cell holds at most 50 characters.");
    maker->setCurrentCell(4, 4);
    maker->putIntoCurrentCell("+1D4");
    button("Command3D9")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "+1D4");
    button("Command3D3")->click();
    EXPECT_EQ(maker->table().cell(4, 4), "");
}

// With the program's own message boxes: the warning of the 51st character leaves the keyboard
// where the user types, so the Enter that follows puts the 50 characters into the cell.
TEST_F(TableMakerTest, TheWarningOfThe51stCharacterLeavesTheNextKeyToTheCell)
{
    // The real message boxes are used here, because the point is which widget has the keyboard
    // while one shows.
    QtPrompter boxes;
    setPrompter(&boxes);
    maker->setCurrentCell(2, 1);
    // Qt has a focus widget only in the active window, so the window is activated and events are
    // processed before keys are sent.
    maker->window()->activateWindow();
    editor->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    const QString fifty(50, u'a');
    QTest::keyClicks(editor, fifty);

    // A user's next key goes wherever the keyboard is once the warning shows.
    bool warned = false;
    bool pressed = false;
    // Set before the 51st character is typed: it fires after 100 ms, while the warning shows,
    // whether or not that box blocks keyClick.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            warned = warned || (box && box->isVisible() &&
                                box->text() == "A cell holds at most 50 characters.");
        }
        // One more character is refused and told again; then Enter.
        QTest::keyClick(QApplication::focusWidget(), 'c');
        QCoreApplication::processEvents();
        // Sent to the widget that has the keyboard and not to the editor itself, as a real key
        // press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        pressed = true;
    });
    QTest::keyClick(editor, 'b');
    // Waits at most about 100 times 20 ms for the timer's keys, so that lost keys end in failed
    // checks and not in an endless wait.
    for (int i = 0; i < 100 && !pressed; ++i)
        QTest::qWait(20);
    QCoreApplication::processEvents();
    setPrompter(nullptr);

    EXPECT_TRUE(warned);
    EXPECT_EQ(maker->table().cell(2, 1), fifty) << "the Enter was lost";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), grid) << "Enter gives the keyboard back to the grid";
}

TEST_F(TableMakerTest, TheFormulaButtonPutsTheCalculatorsFormula)
{
    maker->setCurrentCell(5, 1);
    // Runs inside the calculator that the button below opens, and presses 2, D, 8 and DONE. The
    // calculator answers " 2D 8", and the maker puts the + in front.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "Form12" && w->isVisible()) {
                w->findChild<QPushButton*>("Command3D2(2)")->click();
                w->findChild<QPushButton*>("Command3D3")->click();
                w->findChild<QPushButton*>("Command3D2(8)")->click();
                w->findChild<QPushButton*>("Command3D12")->click();
            }
        }
    });
    button("Command3D6")->click();
    EXPECT_EQ(maker->table().cell(5, 1), "+ 2D 8");
}

TEST_F(TableMakerTest, ABitmapLinkSizesItsColumnAndRow)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath("orc.bmp");
    ASSERT_TRUE(image.save(path, "BMP"));
    maker->setCurrentCell(2, 3);
    ASSERT_TRUE(maker->insertBitmapLink(path));
    EXPECT_EQ(maker->table().cell(2, 3), "'" + path);
    // The table keeps sizes in twips, 15 to a pixel, here 600 by 450, while the grid's headers are
    // measured in pixels, 40 by 30.
    EXPECT_EQ(maker->table().width(3), 40 * 15);
    EXPECT_EQ(maker->table().height(2), 30 * 15);
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(2), 40);
    EXPECT_EQ(grid->verticalHeader()->sectionSize(1), 30);
    EXPECT_EQ(maker->table().picture(2, 3).size(), QSize(40, 30));
    // The cell shows the picture itself, edge to edge.
    maker->setCurrentCell(1, 1);
    // Another cell is current and the window is enlarged, so that the picture is neither marked
    // nor out of view when the grid is drawn.
    maker->resize(900, 500);
    const QRect cell = grid->visualRect(grid->model()->index(1, 2));
    const QImage shown = grid->viewport()->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(cell.center())), QColor(Qt::blue));
    // Two pixels in from the corner, where a margin round the picture would show and the middle
    // would not tell.
    EXPECT_EQ(QColor(shown.pixel(cell.topLeft() + QPoint(2, 2))), QColor(Qt::blue));
    maker->setCurrentCell(2, 3);
    button("Command3D3")->click();
    EXPECT_TRUE(maker->table().picture(2, 3).isNull());
}

TEST_F(TableMakerTest, NewTableChecksItsValues)
{
    ScriptedPrompter prompter;
    NewTableDialog* dialog = newTableDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "New Table");
    auto* columns = dialog->findChild<QRadioButton*>("Option3D2");
    auto* count = dialog->findChild<QLineEdit*>("Text1");
    auto* custom = dialog->findChild<QRadioButton*>("Option3D4");
    auto* width = dialog->findChild<QLineEdit*>("Text2");
    auto* ok = dialog->findChild<QPushButton*>("Command3D1");
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("Option3D1")->isChecked());
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("Option3D3")->isChecked());
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("Check3D1")->isChecked());
    EXPECT_EQ(count->maxLength(), 3);

    // Each row is a pair of entries the dialog must refuse with one message, staying open for
    // another try. An empty count is below the minimum of 2, and 9e9, which fits the field's 3
    // characters, is read as 9000000000 and lies above the maximum.
    const struct
    {
        const char* columns;
        const char* width; // nullptr: default width
        const char* message;
        int type;
        const char* title;
    } refused[] = {
        {"1", nullptr, "Sorry, you may only have a minimum of 2 colums per table", 64, "QUENTARO"},
        {"", nullptr, "Sorry, you may only have a minimum of 2 colums per table", 64, "QUENTARO"},
        {"31", nullptr, "Sorry, you may only have a maximum of 30 colums per table", 64,
         "QUENTARO"},
        {"3", "0", "The colum width is set to low, minimum is 1 character", 0, "Velkor"},
        {"3", "31", "The colum width is set to high, maximum is 30 characters", 64, "QUENTARO"},
        // Beyond 16 bits is too high, not none.
        {"9e9", nullptr, "Sorry, you may only have a maximum of 30 colums per table", 64,
         "QUENTARO"},
        {"3", "9e9", "The colum width is set to high, maximum is 30 characters", 64, "QUENTARO"},
    };
    for (const auto& c : refused) {
        prompter.boxes.clear();
        // The same dialog serves all rows and keeps the options of the row before, so both are set
        // again each time.
        columns->setChecked(true);
        count->setText(c.columns);
        if (c.width) {
            custom->setChecked(true);
            width->setText(c.width);
        } else {
            dialog->findChild<QRadioButton*>("Option3D3")->setChecked(true);
        }
        ok->click();
        ASSERT_EQ(prompter.boxes.size(), 1) << c.columns;
        EXPECT_EQ(prompter.boxes[0].text, c.message);
        EXPECT_EQ(prompter.boxes[0].type, c.type);
        EXPECT_EQ(prompter.boxes[0].title, c.title);
        EXPECT_TRUE(dialog->isVisible()) << c.columns;
    }

    // 28 columns of 12 characters, as a database.
    prompter.boxes.clear();
    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("dropped");
    count->setText("28");
    custom->setChecked(true);
    width->setText("12");
    dialog->findChild<QCheckBox*>("Check3D1")->setChecked(true);
    ok->click();
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    // 28 data columns make a ColumnCount of 29. After Z the names go on with AA and AB, and a
    // character counts 120 twips, so 12 characters are 1440.
    const TableData& t = maker->table();
    EXPECT_EQ(t.ColumnCount, 29);
    EXPECT_EQ(t.Kind, MultiColumnDatabase);
    EXPECT_EQ(t.name(26), "Z");
    EXPECT_EQ(t.name(27), "AA");
    EXPECT_EQ(t.name(28), "AB");
    EXPECT_EQ(t.width(28), 12 * 120);
    EXPECT_EQ(t.cell(1, 1), "");
    EXPECT_EQ(grid->model()->columnCount(), 28);
}

TEST_F(TableMakerTest, NewTableChartAndCancel)
{
    NewTableDialog* dialog = newTableDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog's first choice of a single column is left alone; with the database box checked it
    // becomes OneColumnDatabase and a ColumnCount of 2.
    dialog->findChild<QCheckBox*>("Check3D1")->setChecked(true);
    dialog->findChild<QPushButton*>("Command3D1")->click();
    EXPECT_EQ(maker->table().ColumnCount, 2);
    EXPECT_EQ(maker->table().Kind, OneColumnDatabase);
    EXPECT_EQ(maker->table().name(1), "A");

    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("stays");
    dialog = newTableDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QLineEdit*>("Text1")->setText("9");
    dialog->findChild<QRadioButton*>("Option3D2")->setChecked(true);
    dialog->findChild<QPushButton*>("Command3D2")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(maker->table().ColumnCount, 2);
    EXPECT_EQ(maker->table().cell(1, 1), "stays");
}

TEST_F(TableMakerTest, SaveAndOpenThroughTheFileDialog)
{
    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("Goblin");
    const QString path = dir.filePath("monsters");
    // The answer is prepared before the click, because the click itself opens the file dialog and
    // waits for it.
    AnswerNextFileDialog(path);
    button("Command3D11")->click();
    EXPECT_EQ(maker->windowTitle(), path);
    EXPECT_FALSE(maker->table().Modified);
    TableData back = loaded(path);
    EXPECT_EQ(back.cell(1, 1), "Goblin");
    EXPECT_EQ(back.ColumnCount, 5);

    const QString other = savedTable("other", 2, 3);
    AnswerNextFileDialog(other);
    button("Command3D4")->click();
    EXPECT_EQ(maker->windowTitle(), other);
    EXPECT_EQ(maker->table().ColumnCount, 3);
    EXPECT_EQ(maker->table().cell(3, 2), "r3c2");
    // A table opened by hand resolves its links in the folder it lies in.
    EXPECT_EQ(maker->linksDirectory(), dir.path());

    // Not a table: told, and the grid stays.
    writeAll(dir.filePath("junk"), "hello");
    ScriptedPrompter prompter;
    AnswerNextFileDialog(dir.filePath("junk"));
    button("Command3D4")->click();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.contains("is not a table"));
    EXPECT_EQ(prompter.boxes[0].type, MsgWarning);
    EXPECT_EQ(maker->table().cell(3, 2), "r3c2");
    EXPECT_EQ(maker->windowTitle(), other);

    // A text link takes the chosen path.
    maker->setCurrentCell(2, 1);
    AnswerNextFileDialog(dir.filePath("junk"));
    button("Command3D13")->click();
    EXPECT_EQ(maker->table().cell(2, 1), "~" + dir.filePath("junk"));
    CancelNextFileDialog();
    button("Command3D11")->click();
    EXPECT_EQ(maker->windowTitle(), other);
}

// A request to the table maker puts the path into Text and the links folder into Directory, sets
// State to ExchangeOpenTable and opens Form10. The maker sets State back to ExchangeCancel, also
// when the user refuses, so a later opening finds no old request.
TEST_F(TableMakerTest, OpenRequestLoadsForDisplay)
{
    const QString path = savedTable("display", 3, 4);
    DialogExchange& exchange = DialogExchange::instance();
    maker->setCurrentCell(4, 3);
    exchange.Text = path;
    exchange.Directory = dir.path() + "/links";
    exchange.State = ExchangeOpenTable;
    ASSERT_TRUE(ShowNamedWindow("Form10"));
    EXPECT_EQ(exchange.State, ExchangeCancel);
    EXPECT_EQ(maker->windowTitle(), path);
    EXPECT_EQ(maker->linksDirectory(), dir.path() + "/links");
    EXPECT_EQ(maker->currentRow(), 1);
    EXPECT_EQ(maker->currentColumn(), 1);
    EXPECT_EQ(maker->table().cell(4, 3), "r4c3");

    // A modified table is not replaced without asking.
    maker->setCurrentCell(2, 2);
    maker->putIntoCurrentCell("my work");
    ScriptedPrompter prompter;
    // The unsaved text makes the maker ask first; No keeps that text and drops the request.
    prompter.answer(AnswerNo);
    exchange.Text = savedTable("second", 2, 2);
    exchange.State = ExchangeOpenTable;
    ShowNamedWindow("Form10");
    EXPECT_EQ(exchange.State, ExchangeCancel);
    EXPECT_EQ(maker->table().cell(2, 2), "my work");
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].type, MsgQuestion);
    // Text still names the second table, so setting State is enough to repeat the request. Yes
    // gives up the edit, and r2c2 comes from the file.
    prompter.answer(AnswerYes);
    exchange.State = ExchangeOpenTable;
    ShowNamedWindow("Form10");
    EXPECT_EQ(maker->table().cell(2, 2), "r2c2");
}

// Converting writes a table file anew with relative links: Text names the source, Target the new
// file and Directory the folder for the linked files. The open maker's unsaved text, Modified flag
// and title must come through untouched.
TEST_F(TableMakerTest, ConvertRequestLeavesTheUsersTable)
{
    writeAll(dir.filePath("note.txt"), "a note");
    TableData source = filledTable(2, 1, 3);
    source.setCell(2, 2, "~" + dir.filePath("note.txt"));
    const QString path = dir.filePath("source");
    ASSERT_TRUE(SaveTable(source, path, dir.path(), nullptr));
    QDir(dir.path()).mkpath("module");
    const QString module = dir.filePath("module");

    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("unsaved work");
    DialogExchange& exchange = DialogExchange::instance();
    exchange.Text = path;
    exchange.Target = module + "/source";
    exchange.Directory = module;
    exchange.State = ExchangeConvertTable;
    ASSERT_TRUE(ShowNamedWindow("Form10"));
    EXPECT_EQ(exchange.State, ExchangeCancel);
    EXPECT_EQ(maker->table().cell(1, 1), "unsaved work");
    EXPECT_TRUE(maker->table().Modified);
    EXPECT_EQ(maker->windowTitle(), "TABLE MAKER");

    const QByteArray bytes = readAll(module + "/source");
    // The source was saved with full paths; the new file has the flag set, stored as -1, the bare
    // name ~note.txt and the note beside it.
    EXPECT_EQ(infoOf(bytes, 4), -1);
    EXPECT_EQ(fieldOf(bytes, 2, 2), QString("~note.txt").leftJustified(50));
    EXPECT_EQ(readAll(module + "/note.txt"), "a note");

    // With no table maker open, none is made; a source that is no table is told.
    maker->closeMaker();
    QCoreApplication::processEvents();
    ScriptedPrompter prompter;
    writeAll(dir.filePath("junk"), "x");
    exchange.Text = dir.filePath("junk");
    exchange.Target = module + "/junk";
    // A failed conversion still resets State, writes no target and opens no window; one message
    // tells the reason.
    exchange.State = ExchangeConvertTable;
    ShowNamedWindow("Form10");
    EXPECT_EQ(exchange.State, ExchangeCancel);
    EXPECT_EQ(openTableMaker(), nullptr);
    EXPECT_FALSE(QFile::exists(module + "/junk"));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.contains("is not a table"));
}

TEST(TableFile, TheModelKeepsTextsTheFileCannotHoldUntilSaved)
{
    TableData t;
    // All but the first are texts that storage changes: trailing blanks, more than 50 characters,
    // a letter outside Latin-1, and blanks alone. setCell keeps them whole in memory, and the
    // losses appear only in the bytes of the file.
    const QString texts[] = {"plain", "two  spaces  ", QString(60, u'q'),
                             QString::fromUtf8("\u03a9mega"), "   "};
    for (int i = 0; i < 5; ++i)
        t.setCell(i + 1, 1, texts[i]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.cell(i + 1, 1), texts[i]) << i;
    EXPECT_TRUE(t.rowHasText(5)); // blanks are text until stored
    // What the file holds: cut, no trailing blanks, '?' beyond Latin-1.
    TableData back;
    QString error;
    ASSERT_TRUE(ParseTable(TableBytes(t), back, {}, &error));
    EXPECT_EQ(back.cell(1, 1), "plain");
    EXPECT_EQ(back.cell(2, 1), "two  spaces");
    EXPECT_EQ(back.cell(3, 1), QString(50, u'q'));
    EXPECT_EQ(back.cell(4, 1), "?mega");
    EXPECT_EQ(back.cell(5, 1), "");
    // Setting a text that fits drops the kept one.
    t.setCell(3, 1, "short");
    EXPECT_EQ(t.cell(3, 1), "short");
    TableData copy = t;
    EXPECT_EQ(copy.cell(4, 1), texts[3]);
}

TEST_F(TableMakerTest, LinkCellsUseTheViewerAndTheSoundCall)
{
    QString shownText, shownCaption, played;
    TableLinkParts& parts = tableLinkParts();
    // The viewer and sound calls are shared by the whole program, so the recording ones set here
    // give way to the saved ones at the end.
    const TableLinkParts saved = parts;
    parts.showText = [&](const QString& text, const QString& caption) {
        shownText = text;
        shownCaption = caption;
    };
    parts.playSound = [&](const QString& path) {
        played = path;
    };
    const QString notes = dir.filePath("notes.txt");
    // The file mixes line endings and has none at its end; the viewer gets each of the three lines
    // ended by carriage return and line feed.
    writeAll(notes, "one\ntwo\r\nthree");
    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("~" + notes);
    maker->setCurrentCell(1, 2);
    maker->putIntoCurrentCell("@" + dir.filePath("roar.wav"));
    maker->setCurrentCell(1, 3);
    maker->putIntoCurrentCell("~" + dir.filePath("missing.txt"));
    maker->activateCell(1, 1);
    EXPECT_EQ(shownText, "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(shownCaption, notes);
    maker->activateCell(1, 2);
    EXPECT_EQ(played, dir.filePath("roar.wav"));
    maker->activateCell(1, 3);
    EXPECT_EQ(shownText, ""); // a file that cannot be read shows an empty text
    parts = saved;
}

TEST_F(TableMakerTest, ATextLinkToADeviceOrAFifoShowsAnEmptyText)
{
    // Read as ordinary files, one link would never end and the other would wait for a writer. Both
    // must give an empty text with the pipe left unopened.
    WatchedFifo fifo(dir.filePath("pipe").toStdString());
    ASSERT_TRUE(fifo.made());
    QStringList shown;
    TableLinkParts& parts = tableLinkParts();
    const TableLinkParts saved = parts;
    parts.showText = [&](const QString& text, const QString&) {
        shown.append(text);
    };
    maker->setCurrentCell(1, 1);
    maker->putIntoCurrentCell("~/dev/zero");
    maker->setCurrentCell(2, 1);
    maker->putIntoCurrentCell("~" + dir.filePath("pipe"));
    maker->activateCell(1, 1);
    maker->activateCell(2, 1);
    EXPECT_EQ(shown, QStringList({"", ""}));
    EXPECT_FALSE(fifo.opened());
    parts = saved;
}

// ---- Table results

namespace {

/** Answers the Select dialogs that open from now on, in order: 1 left, 2 right. */
class SelectAnswers : public QObject
{
public:
    explicit SelectAnswers(QList<int> answers) : m_answers(std::move(answers))
    {
        // AskChoice blocks in its dialog's event loop, so a timer looks every 5 ms for a visible
        // Select dialog and presses the button of the next answer.
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &SelectAnswers::poll);
        m_timer.start();
    }
    ~SelectAnswers() override { EXPECT_TRUE(m_answers.isEmpty()) << "Select answers left"; }

    QStringList questions;

private:
    void poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<SelectDialog*>(w);
            // m_seen lets a dialog use up one answer only, even if a later poll still finds it
            // visible.
            if (!d || !d->isVisible() || m_seen.contains(d))
                continue;
            m_seen.append(d);
            questions.append(d->findChild<QLabel*>("Label1")->text());
            if (m_answers.isEmpty()) {
                ADD_FAILURE() << "unscripted Select: " << questions.last().toStdString();
                return;
            }
            const int a = m_answers.takeFirst();
            d->findChild<QPushButton*>(a == 1 ? "Command3D1" : "Command3D2")->click();
        }
    }

    QList<int> m_answers;
    // Guarded pointers turn null when a dialog is destroyed, so a new dialog at the same address
    // is not taken for one already answered.
    QList<QPointer<SelectDialog>> m_seen;
    QTimer m_timer;
};

class TableResultTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override
    {
        if (TableMaker* maker = openTableMaker())
            maker->closeMaker();
        QCoreApplication::processEvents();
    }

    QString table(const char* name, qint16 kind, int columns, int rows)
    {
        TableData t = filledTable(columns, 1, rows);
        t.Kind = kind;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(SaveTable(t, path, dir.path(), nullptr));
        return path;
    }

    QTemporaryDir dir;
    // Index 1 belongs to the table, its path here and its kind in choice. Index 2 belongs to the
    // row and 3 to the column: a formula here, the way of choosing in choice. The tests leave
    // index 0 alone.
    std::array<QString, 4> text;
    std::array<qint16, 4> choice{};
};

} // namespace

TEST(SelectDialog, AnswersItsTwoChoicesAndCannotBeClosedUnanswered)
{
    SelectDialog dialog("Which?", "Left", "Right");
    EXPECT_EQ(dialog.objectName(), "Form13");
    EXPECT_EQ(dialog.windowTitle(), "Select");
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(dialog.findChild<QPushButton*>("Command3D1")->text(), "Left");
    EXPECT_EQ(dialog.findChild<QPushButton*>("Command3D2")->text(), "Right");
    dialog.show();
    dialog.close();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Closing and Esc left the dialog on screen; it is hidden now so that the answering helpers
    // below do not find it.
    dialog.hide();
    {
        // The block ends this helper before the next is made, as two at once would both answer the
        // same dialog.
        SelectAnswers answers({2});
        EXPECT_EQ(AskChoice("Pick one", "A", "B"), 2);
        EXPECT_EQ(answers.questions, QStringList{"Pick one"});
    }
    SelectAnswers answers({1});
    EXPECT_EQ(AskChoice("Pick one", "A", "B"), 1);
}

TEST_F(TableResultTest, SetUpAsksForRowsAndColumns)
{
    // A chart has one data column, so only the row is asked: the first 1 takes a random number,
    // the second true randomness, and choice[3] is 0.
    text[1] = table("chart", OneColumnChart, 1, 6);
    {
        SelectAnswers answers({1, 1});
        ASSERT_TRUE(SetUpTableResult(text, choice));
        EXPECT_EQ(answers.questions,
                  (QStringList{"This is a 1 colum chart, How do you wish to choose the Row?",
                               "How do you wish to select this Random Number"}));
    }
    EXPECT_EQ(choice[1], OneColumnChart);
    EXPECT_EQ(choice[2], TrueRandom);
    EXPECT_EQ(choice[3], 0);

    text[1] = table("multi", MultiColumnTable, 3, 6);
    {
        // Row: user input. Column: a formula written now, after one cancelled calculator.
        SelectAnswers answers({2, 1, 2, 1, 1});
        // The five answers are: the row by user input, the column by a random number, from a
        // formula, written now, and written now once more, since Esc in the first calculator
        // brings that question back. Each wait of 50 ms gives the polled answers time to open a
        // calculator.
        QTimer::singleShot(0, [] {
            // The first calculator is closed with Esc: the question comes again.
            QTimer::singleShot(50, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == "Form12" && w->isVisible())
                        QTest::keyClick(w, Qt::Key_Escape);
                QTimer::singleShot(50, [] {
                    for (QWidget* w : QApplication::topLevelWidgets()) {
                        if (w->objectName() != "Form12" || !w->isVisible())
                            continue;
                        w->findChild<QPushButton*>("Command3D2(2)")->click();
                        w->findChild<QPushButton*>("Command3D12")->click();
                    }
                });
            });
        });
        ASSERT_TRUE(SetUpTableResult(text, choice));
        const QString multi = "This is a multiple colum table, How do you wish to choose the ";
        EXPECT_EQ(answers.questions, (QStringList{multi + "row?", multi + "colum?",
                                                  "How do you wish to select this Random Number",
                                                  "When Do you Wish to enter this formula",
                                                  "When Do you Wish to enter this formula"}));
    }
    EXPECT_EQ(choice[1], MultiColumnTable);
    EXPECT_EQ(choice[2], UserInput);
    EXPECT_EQ(choice[3], FormulaNow);
    EXPECT_EQ(text[3], " 2");

    text[1] = table("base", MultiColumnDatabase, 3, 6);
    {
        // A database needs a row only: by a random number, from a formula, entered at the event.
        SelectAnswers answers({1, 2, 2});
        ASSERT_TRUE(SetUpTableResult(text, choice));
        EXPECT_EQ(answers.questions.first(),
                  "This is a Database Table, How do you wish to choose the Row?");
    }
    EXPECT_EQ(choice[2], FormulaAtEvent);
    EXPECT_EQ(choice[3], 0);

    ScriptedPrompter prompter;
    writeAll(dir.filePath("junk"), "x");
    text[1] = dir.filePath("junk");
    EXPECT_FALSE(SetUpTableResult(text, choice));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.contains("is not a table"));
}

TEST_F(TableResultTest, TrueRandomShowsARowOfTheChart)
{
    text[1] = table("chart", OneColumnChart, 1, 6);
    choice = {0, OneColumnChart, TrueRandom, 0};
    ScriptedPrompter prompter;
    QSet<int> rows;
    // Sixty runs leave out one of the six rows about once in 9400 runs of this test, so all six
    // are expected.
    for (int run = 0; run < 60; ++run)
        RunTableResult(text, choice);
    ASSERT_EQ(prompter.boxes.size(), 60);
    for (const auto& box : prompter.boxes) {
        // The cell's text tells its row: in r4c1 the part between r and c is 4, which the title
        // must repeat.
        const int row = box.text.mid(1, box.text.indexOf('c') - 1).toInt();
        ASSERT_GE(row, 1);
        ASSERT_LE(row, 6);
        EXPECT_EQ(box.text, QStringLiteral("r%1c1").arg(row));
        EXPECT_EQ(box.title, text[1] + QStringLiteral(" ROW:  %1 COL:  1").arg(row));
        rows.insert(row);
    }
    EXPECT_EQ(rows.size(), 6);
}

TEST_F(TableResultTest, UserInputListsTheColumns)
{
    text[1] = table("multi", MultiColumnTable, 3, 5);
    choice = {0, MultiColumnTable, UserInput, UserInput};
    ScriptedPrompter prompter;
    // The table has 5 rows, so 9 is refused, and so is the empty text; the row is asked three
    // times. With the column's box and the result that makes five boxes.
    prompter.type("9"); // out of range: asked again
    prompter.type("");  // cancel: asked again
    prompter.type("4");
    prompter.type("2");
    RunTableResult(text, choice);
    ASSERT_EQ(prompter.boxes.size(), 5);
    EXPECT_EQ(prompter.boxes[0].text, "enter a value from 1 to  5");
    EXPECT_EQ(prompter.boxes[0].title, "Pick a Row");
    EXPECT_EQ(prompter.boxes[3].text,
              "enter a value from 1 to  3\r\n 1 = A\r\n 2 = B\r\n 3 = C\r\n");
    EXPECT_EQ(prompter.boxes[3].title, "Pick a Row");
    EXPECT_EQ(prompter.boxes[4].text, "r4c2");
    EXPECT_EQ(prompter.boxes[4].title, text[1] + " ROW:  4 COL:  2");
}

TEST_F(TableResultTest, OutOfRangeNumbersEndTheEvent)
{
    text[1] = table("chart", OneColumnChart, 1, 6);
    // The chart has 6 rows: 9 is past them, and 3-5 is -2, below 1. Either ends the event with one
    // message and shows no cell.
    const struct
    {
        const char* formula;
        const char* message;
    } cases[] = {
        {"9", "Row Value was to large, try again."},
        {"3-5", "Row Value was to small, try again."},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        text[2] = c.formula;
        choice = {0, OneColumnChart, FormulaNow, 0};
        RunTableResult(text, choice);
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].text, c.message);
        EXPECT_EQ(prompter.boxes[0].title, "Velkor");
    }
    text[1] = table("multi", MultiColumnTable, 2, 6);
    text[2] = "1";
    text[3] = "3";
    choice = {0, MultiColumnTable, FormulaNow, FormulaNow};
    ScriptedPrompter prompter;
    RunTableResult(text, choice);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, "Colum Value was to large, try again.");

    // A table without rows asks nobody for one.
    TableData empty;
    empty.ColumnCount = 2;
    empty.Kind = OneColumnChart;
    text[1] = dir.filePath("empty");
    ASSERT_TRUE(SaveTable(empty, text[1], dir.path(), nullptr));
    choice = {0, OneColumnChart, UserInput, 0};
    prompter.boxes.clear();
    RunTableResult(text, choice);
    ASSERT_EQ(prompter.boxes.size(), 1);
    // Input boxes are recorded with the type -1, so this one is a message and not a request for a
    // row.
    EXPECT_NE(prompter.boxes[0].type, -1);
}

TEST_F(TableResultTest, ADatabaseOpensTheTableMakerAtTheRow)
{
    text[1] = table("base", OneColumnDatabase, 2, 8);
    // The formula gives row 5. A database shows no cell in a message: the table maker opens the
    // file and makes that row current, and the exchange's State is ExchangeCancel again
    // afterwards.
    text[2] = "1+4";
    choice = {0, OneColumnDatabase, FormulaNow, 0};
    ScriptedPrompter prompter;
    RunTableResult(text, choice);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    TableMaker* maker = openTableMaker();
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->windowTitle(), text[1]);
    EXPECT_EQ(maker->currentRow(), 5);
    EXPECT_EQ(maker->linksDirectory(), dir.path() + "/");
    EXPECT_EQ(DialogExchange::instance().State, ExchangeCancel);
}

TEST_F(TableResultTest, TextLinksToADeviceOrAFifoShowAnEmptyText)
{
    WatchedFifo fifo(dir.filePath("pipe").toStdString());
    ASSERT_TRUE(fifo.made());
    TableData t = filledTable(1, 1, 2);
    t.Kind = OneColumnChart;
    t.setCell(1, 1, "~/dev/zero");
    t.setCell(2, 1, "~" + dir.filePath("pipe"));
    text[1] = dir.filePath("links");
    ASSERT_TRUE(SaveTable(t, text[1], dir.path(), nullptr));
    QStringList shown;
    TableLinkParts& parts = tableLinkParts();
    const TableLinkParts saved = parts;
    parts.showText = [&](const QString& s, const QString&) {
        shown.append(s);
    };
    ScriptedPrompter prompter;
    choice = {0, OneColumnChart, FormulaNow, 0};
    // The formulas 1 and 2 pick the two rows in turn, so each link is followed once.
    for (const char* row : {"1", "2"}) {
        text[2] = row;
        RunTableResult(text, choice);
    }
    EXPECT_EQ(shown, QStringList({"", ""}));
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_FALSE(fifo.opened());
    parts = saved;
}

TEST_F(TableResultTest, LinkCellsAsResults)
{
    // One row for each kind of cell: a formula, a text link, a text link to a missing file and a
    // sound link. The note already lies in the links folder, and the files that do not exist do
    // not make the save fail.
    TableData t = filledTable(1, 1, 4);
    t.Kind = OneColumnChart;
    t.RelativeLinks = true;
    writeAll(dir.filePath("note.txt"), "line");
    t.setCell(1, 1, "+3D6");
    t.setCell(2, 1, "~" + dir.filePath("note.txt"));
    t.setCell(3, 1, "~" + dir.filePath("gone.txt"));
    t.setCell(4, 1, "@" + dir.filePath("roar.wav"));
    text[1] = dir.filePath("links");
    ASSERT_TRUE(SaveTable(t, text[1], dir.path(), nullptr));

    QString shown, caption, played;
    TableLinkParts& parts = tableLinkParts();
    const TableLinkParts saved = parts;
    parts.showText = [&](const QString& s, const QString& c) {
        shown = s;
        caption = c;
    };
    parts.playSound = [&](const QString& p) {
        played = p;
    };
    ScriptedPrompter prompter;
    choice = {0, OneColumnChart, FormulaNow, 0};
    text[2] = "1";
    RunTableResult(text, choice);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith("3D6 = "))
        << prompter.boxes[0].text.toStdString();
    const int v = prompter.boxes[0].text.mid(6).toInt();
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 18);
    text[2] = "2";
    RunTableResult(text, choice);
    EXPECT_EQ(shown, "line\r\n");
    EXPECT_EQ(caption, dir.path() + "/note.txt");
    text[2] = "3";
    // Here a missing file shows FILE NOT FOUND, whereas the table maker shows an empty text for
    // one.
    RunTableResult(text, choice);
    EXPECT_EQ(shown, "FILE NOT FOUND");
    text[2] = "4";
    RunTableResult(text, choice);
    EXPECT_EQ(played, dir.path() + "/roar.wav");
    EXPECT_EQ(prompter.boxes.size(), 1);
    parts = saved;
}
