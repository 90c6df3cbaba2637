/*
 * Checks the lenient reading of numbers from text, rounding with ties to even, and writing numbers
 * as text. WholeNumericValue joins the first two steps, and NumberText must produce what
 * NumericValue reads back unchanged. Text without a leading number reads as 0, so a caller cannot
 * tell it from a real zero.
 */
#include "core/numeric_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quarrix {
namespace {

struct NumericCase {
    const char* text;
    double value;
};

// The case as the name of its test.
void PrintTo(const NumericCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class NumericValueTest : public testing::TestWithParam<NumericCase> {};

TEST_P(NumericValueTest, ReadsTheLeadingNumber) {
    const double value = NumericValue(QString::fromUtf8(GetParam().text));
    EXPECT_DOUBLE_EQ(value, GetParam().value) << GetParam().text;
    // Negative zero compares equal to 0, so the check above would accept it; only the sign bit
    // shows the difference.
    EXPECT_FALSE(std::signbit(value) && value == 0) << "negative zero for " << GetParam().text;
}

// Reading stops at the first character that cannot continue the number: 1.2.3 gives 1.2, 12,345
// gives 12, and 1e3 gives 1 because exponents are not read. Spaces are skipped even inside, so 1
// 000 is 1000. Full-width digits do not count as digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumericValueTest,
    testing::Values(NumericCase{"", 0}, NumericCase{"abc", 0}, NumericCase{"12", 12},
                    NumericCase{" 0.5", 0.5}, NumericCase{".5", 0.5}, NumericCase{"5.", 5},
                    NumericCase{"1.2.3", 1.2}, NumericCase{"  -3x", -3}, NumericCase{"\t+7", 7},
                    NumericCase{"-.25", -0.25}, NumericCase{"-", 0}, NumericCase{".", 0},
                    NumericCase{"-0", 0}, NumericCase{"+-3", 0}, NumericCase{"1e3", 1},
                    NumericCase{"1 000", 1000}, NumericCase{"- 4", -4}, NumericCase{"12,345", 12},
                    NumericCase{"１２", 0}, NumericCase{"007", 7},
                    NumericCase{"123456789012345678901234567890", 1.2345678901234568e29}));

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    const struct {
        double value;
        qint64 whole;
    } cases[] = {{2.5, 2},   {3.5, 4},    {-2.5, -2},  {0.5, 0},  {1.5, 2},
                 {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-0.4, 0}, {1e6 + 0.5, 1000000}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.value), c.whole) << c.value;
}

// Converting NaN or a double beyond qint64 to an integer is undefined in C++, so these cases must
// be caught before the conversion.
TEST(RoundHalfEvenTest, OutOfRangeValuesClampInsteadOfOverflowing) {
    EXPECT_EQ(RoundHalfEven(1e30), std::numeric_limits<qint64>::max());
    EXPECT_EQ(RoundHalfEven(-1e30), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
}

TEST(WholeNumericValueTest, RoundsTheReadNumber) {
    EXPECT_EQ(WholeNumericValue(" 2.5"), 2);
    EXPECT_EQ(WholeNumericValue("3.5 days"), 4);
    EXPECT_EQ(WholeNumericValue("x"), 0);
}

TEST(NumberTextTest, WritesTheShortestDecimalForm) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{2, "2"},
                 {0.5, "0.5"},
                 {0, "0"},
                 {-0.0, "0"},
                 {-1.25, "-1.25"},
                 {0.1, "0.1"},
                 {1.0 / 3, "0.3333333333333333"},
                 {1e20, "100000000000000000000"},
                 {0.0001, "0.0001"},
                 {1234567, "1234567"}};
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(NumberTextTest, ReadsBackAsTheSameNumber) {
    // The comparison is exact, so the text needs enough digits to identify the double. It must
    // also avoid exponents: NumericValue would read 1e-05 as 1.
    for (double v : {0.1, 2.675, 1e-5, 123.456, -98765.4321})
        EXPECT_EQ(NumericValue(NumberText(v)), v) << v;
}

} // namespace
} // namespace quarrix
