/*
 * Checks two ways of removing the quotes around text. StripQuotes handles double and single quotes
 * and can be limited to one layer, while StripQuotePair removes one double pair or leaves the text
 * as it is.
 */
#include "core/quotes.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct TextCase {
    QString input;
    QString expected;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << test::printable(c.input);
}

class StripQuotesTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(StripQuotesTest, RemovesSurroundingQuotes) {
    EXPECT_EQ(StripQuotes(GetParam().input, false), GetParam().expected);
}

// A double quote inside keeps the outer quotes of either kind, while nested single quotes are
// peeled in turn. Outer spaces go only together with quotes.
INSTANTIATE_TEST_SUITE_P(
    Cases, StripQuotesTest,
    ::testing::Values(TextCase{"\"a.mp3\"", "a.mp3"}, TextCase{"'a.mp3'", "a.mp3"},
                      TextCase{"  \"a b\"  ", "a b"}, TextCase{"\"\"x\"\"", "\"\"x\"\""},
                      TextCase{"\"'a'\"", "a"}, TextCase{"''a''", "a"},
                      TextCase{"'it\"s'", "'it\"s'"}, TextCase{"'''", "'"}, TextCase{"\"\"", ""},
                      TextCase{" \" ", " \" "}, TextCase{"x", "x"},
                      TextCase{"  plain  ", "  plain  "}, TextCase{"\"open", "\"open"}));

TEST(StripQuotesTest, OnceRemovesOneLayer) {
    EXPECT_EQ(StripQuotes("\"\"a\"\"", true), "\"\"a\"\"");
    EXPECT_EQ(StripQuotes("''a''", true), "'a'");
    EXPECT_EQ(StripQuotes("\"'a'\"", true), "a") << "one layer of each kind";
}

TEST(StripQuotePairTest, GoesOnlyWhenNothingElseIsQuoted) {
    EXPECT_EQ(StripQuotePair("\"/a b/c\""), "/a b/c");
    // The outer marks belong to two different quoted parts; removing them would leave /a/p" "x.
    EXPECT_EQ(StripQuotePair("\"/a/p\" \"x\""), "\"/a/p\" \"x\"");
    // A lone mark is both first and last character, but it is not a pair.
    EXPECT_EQ(StripQuotePair("\""), "\"");
    EXPECT_EQ(StripQuotePair("\"\""), "");
    EXPECT_EQ(StripQuotePair("plain"), "plain");
}

} // namespace
} // namespace quarrix
