#include "common/dialog_exchange.h"
#include "common/formula.h"
#include "common/random.h"
#include "common/window_openers.h"
#include "tables/calculator.h"
#include "tables/calculator_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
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
    const double expected = double(total) / double(counts.size());
    double sum = 0;
    for (const int c : counts)
        sum += (c - expected) * (c - expected) / expected;
    return sum;
}

} // namespace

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
        const QString text = "+" + QString::fromUtf8(c.formula);
        for (int run = 0; run < 40; ++run) {
            const qint32 value = EvaluateFormula(text);
            ASSERT_GE(value, c.low) << c.formula;
            ASSERT_LE(value, c.high) << c.formula;
        }
    }
}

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
        ReseedRandom();
        seen.push_back(RandomFraction());
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
    std::vector<int> counts(10, 0);
    for (const double v : seen) {
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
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
            calc.digit(*k - '0');
        }
    }
}

qint32 shown(const Calculator& calc)
{
    bool ok = false;
    const qint32 v = calc.result().trimmed().toInt(&ok);
    EXPECT_TRUE(ok) << calc.result().toStdString();
    return v;
}

} // namespace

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
    press(calc, "2D(3+4)");
    const qint32 v = EvaluateFormula("+" + calc.formula());
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 14);
}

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
    return l ? l->text() : QStringLiteral("<none>");
}

} // namespace

TEST(CalculatorDialog, ButtonsKeysAndDoneAnswerTheFormula)
{
    QString formula;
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
    EXPECT_TRUE(AskFormula(&formula));
    EXPECT_EQ(formula, " 3D 6");
}

TEST(CalculatorDialog, EscapeAnswersCancel)
{
    QString formula = "kept";
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == "Form12" && w->isVisible()) {
                QTest::keyClick(w->findChild<QPushButton*>("Command3D2(1)"), Qt::Key_2);
                QTest::keyClick(w, Qt::Key_Escape);
            }
        }
    });
    EXPECT_FALSE(AskFormula(&formula));
    EXPECT_EQ(formula, "kept");
}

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
