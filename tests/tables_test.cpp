#include "common/formula.h"
#include "common/random.h"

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
