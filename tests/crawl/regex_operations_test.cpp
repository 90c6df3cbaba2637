/*
 * Pins down the regular expression dialect and the failure behaviour of two layers. RegexEngine
 * carries a pattern and flags, reports matches with positions and groups, and raises RegexError
 * for a bad or runaway pattern. RegexFirst, RegexAll and RegexReplaceFirst are one-call operations
 * that turn those errors into an empty string or a count of 0. Both layers share compiled
 * patterns, so several tests mix them to show that flags and cached patterns do not leak from one
 * to the other.
 */
#include "crawl/regex_operations.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// An empty expected value covers three outcomes the function does not tell apart: no match, a
// pattern that does not compile, and a first group that matched nothing.
struct FirstCase {
    const char* what;
    QString text;
    QString pattern;
    QString expected;
};

// googletest finds this overload through the namespace of FirstCase, so it has to stay beside the
// type. A failure then names the case instead of dumping bytes.
void PrintTo(const FirstCase& c, std::ostream* out) {
    *out << c.what;
}

class RegexFirstTest : public ::testing::TestWithParam<FirstCase> {};

// With a capturing group the result is group 1, even if unset: "(a)?b" on "b" gives "", not "b".
// The whole match is returned just for patterns without a capturing group.
TEST_P(RegexFirstTest, FindsTheFirstGroupOrWholeMatch) {
    const FirstCase& c = GetParam();
    EXPECT_EQ(RegexFirst(c.text, c.pattern), c.expected);
}

// \x22 is the double quote, so single-quoted values do not match. The dot stops at a line feed, so
// a tag whose ">" is on the next line does not match either.
const QString kBasePattern = QStringLiteral("<base href=\\x22(.+?)\\x22.*?>");

// The expected values follow ECMAScript-like rules that differ from Perl-style engines. The dot
// stops at a line feed but crosses a carriage return, while ^ and $ also see line ends at a
// carriage return, U+2028 and U+2029. "\8" is a back reference if eight groups exist, otherwise
// the digit 8, so "(a)\8\9" matches "a89" and gives "a". A dash beside a class escape is literal:
// "[a-\d]+" on "b-3" skips "b" and gives "-3". "[]" matches nothing and "[^]" matches any
// character, line feeds included.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexFirstTest,
    ::testing::Values(
        FirstCase{"empty pattern gives the text", "abc", "", "abc"},
        FirstCase{"no group gives the whole match", "abc123def", "\\d+", "123"},
        FirstCase{"first group", "key=value;", "=(\\w+)", "value"},
        FirstCase{"first of several matches", "a1 b2", "([a-z])\\d", "a"},
        FirstCase{"unbalanced parenthesis", "abc", "(abc", ""},
        FirstCase{"bad quantifier", "abc", "a**", ""}, FirstCase{"no match", "abc", "z", ""},
        FirstCase{"group that took no part", "b", "(a)?b", ""},
        FirstCase{"base element in capitals", "<HEAD><BASE HREF=\"http://cdn.example/s/\"></HEAD>",
                  kBasePattern, "http://cdn.example/s/"},
        FirstCase{"base element in single quotes", "<base href='http://cdn.example/s/'>",
                  kBasePattern, ""},
        FirstCase{"base element over two lines", "<base href=\"http://a.example/\"\n>",
                  kBasePattern, ""},
        FirstCase{"ignores case", "ABC", "abc", "ABC"},
        FirstCase{"lazy quantifier", "<a><b>", "<(.+?)>", "a"},
        FirstCase{"greedy quantifier", "<a><b>", "<(.+)>", "a><b"},
        FirstCase{"non-capturing group is no group", "xxabab", "(?:ab)+", "abab"},
        FirstCase{"first capturing group after a non-capturing one", "href=a.mp3",
                  "(?:href|url)=(.+)", "a.mp3"},
        FirstCase{"hex escape", "say \"hi\" now", "\\x22(.*?)\\x22", "hi"},
        FirstCase{"unicode escape", QStringLiteral("caf\u00e9"), "\\u00e9",
                  QStringLiteral("\u00e9")},
        FirstCase{"dot stops at a line feed", "a\nb", "a.b", ""},
        FirstCase{"dot crosses a carriage return", "a\rb", "a.b", "a\rb"},
        FirstCase{"class crosses a line feed", "<img\nsrc=x>", "<[^>]+>", "<img\nsrc=x>"},
        FirstCase{"multi-line start anchor", "one\ntwo", "^two", "two"},
        FirstCase{"multi-line end anchor", "one\ntwo", "one$", "one"},
        FirstCase{"line start after a carriage return", "one\rtwo", "^(t\\w+)", "two"},
        FirstCase{"line end before a carriage return", "one\r\ntwo", "(\\w+)$", "one"},
        FirstCase{"line start after U+2028", QStringLiteral("one\u2028two"), "^t(\\w+)", "wo"},
        FirstCase{"line end before U+2029", QStringLiteral("one\u2029two"), "(\\w+)$", "one"},
        FirstCase{"line start after a final carriage return", "one\r", "^$", ""},
        FirstCase{"escaped anchors and anchors in a class stay characters", "a^$b\r", "a\\^[$^]b",
                  "a^$b"},
        FirstCase{"\\8 and \\9 without so many groups are digits", "a89 98", "(a)\\8\\9", "a"},
        FirstCase{"\\8 in a class is a digit", "x8", "x[\\8]", "x8"},
        FirstCase{"\\8 with eight groups refers back", "abcdefghh", "(a)(b)(c)(d)(e)(f)(g)(h)\\8",
                  "a"},
        FirstCase{"unknown letter escapes are the letters", "aiyq", "\\i\\y\\q", "iyq"},
        FirstCase{"escapes of other engines are letters", "AZzGKeQE", "\\A\\Z\\z\\G\\K\\e\\Q\\E",
                  "AZzGKeQE"},
        FirstCase{"escaped punctuation", "x-y.z", "x\\-y\\.z", "x-y.z"},
        FirstCase{"escaped angle brackets", "<b>", "\\<b\\>", "<b>"},
        FirstCase{"vertical tab escape is the vertical tab only", "a\nb a\vb", "a\\vb", "a\vb"},
        FirstCase{"control escape", "a\tb", "a\\cIb", "a\tb"},
        FirstCase{"control escape without a letter", "\\c", "\\c", "\\c"},
        FirstCase{"bracket inside a class is plain", "x:[y", "[[:]+", ":["},
        FirstCase{"empty class matches nothing", "abc", "a[]", ""},
        FirstCase{"negated empty class matches anything", "a\nb", "a[^]b", "a\nb"},
        FirstCase{"word boundary", "cat concat", "\\bcat\\b", "cat"},
        FirstCase{"backspace in a class", "a\bb", "a[\\b]b", "a\bb"},
        FirstCase{"B in a class is the letter", "aBb", "a[\\B]b", "aBb"},
        FirstCase{"dash after a class escape is a dash", "a-", "[\\d-z]+", "-"},
        FirstCase{"dash before a class escape is a dash", "b-3", "[a-\\d]+", "-3"},
        FirstCase{"range after an escaped backslash", "\\e", "[\\\\d-f]+", "\\e"},
        FirstCase{"digit class is ASCII only", QStringLiteral("\uff11 7"), "\\d", "7"},
        FirstCase{"ignores case beyond ASCII", QStringLiteral("\u00c4B"), QStringLiteral("\u00e4b"),
                  QStringLiteral("\u00c4B")},
        FirstCase{"ignores case of full-width letters", QStringLiteral("\uff2d\uff30\uff13"),
                  QStringLiteral("\uff4d\uff50\uff13"), QStringLiteral("\uff2d\uff30\uff13")},
        FirstCase{"escaped surrogate pair is one character", QStringLiteral("a\U0001F600b"),
                  "a\\uD83D\\uDE00b", QStringLiteral("a\U0001F600b")},
        FirstCase{"stray surrogate in the text is stepped over",
                  QStringLiteral("x") + QChar(0xD800) + QStringLiteral("<b>"), "<(b)>", "b"}));

// A successful search replaces the list's old contents, so "stale" must be gone.
TEST(RegexAllTest, FillsTheListWithEveryMatchInOrder) {
    QStringList matches{"stale"};
    EXPECT_EQ(RegexAll("a1 b22 c333", "\\d+", matches), 3);
    EXPECT_EQ(matches, QStringList({"1", "22", "333"}));
}

// Both failures return 0 before touching the list, so a caller that reuses a list must look at the
// count to know whether its contents are new.
TEST(RegexAllTest, EmptyOrBadPatternLeavesTheListAlone) {
    QStringList matches{"kept"};
    EXPECT_EQ(RegexAll("abc", "", matches), 0);
    EXPECT_EQ(RegexAll("abc", "(b", matches), 0);
    EXPECT_EQ(matches, QStringList({"kept"}));
}

TEST(RegexAllTest, CutsAPageIntoTags) {
    // The character before ">" must not be a backslash, and the group cannot cross "<" or ">". In
    // "<b\>c>" the first ">" follows a backslash and the group cannot reach the second, so no tag
    // is found there.
    const QString tagPattern = QStringLiteral("\\<([^<>]*?)[^\\\\]\\>");
    const QString page = QStringLiteral("<a href=\"x.html\">text</a>\r\n<img\r\nsrc=y.png>"
                                        "<><b\\>c> <i>");
    QStringList tags;
    // The list receives whole matches although the pattern has a group, unlike RegexFirst, which
    // would give the group.
    EXPECT_EQ(RegexAll(page, tagPattern, tags), 4);
    EXPECT_EQ(tags, QStringList({"<a href=\"x.html\">", "</a>", "<img\r\nsrc=y.png>", "<i>"}))
        << "an empty pair and a '>' after a backslash end no tag";
}

// After an empty match the search moves on by one character, not one code unit. The matches lie at
// 0, 1, 3 and 4; a step into the middle of the pair would add a fifth at 2.
TEST(RegexAllTest, EmptyMatchesMoveOnWithoutSplittingSurrogatePairs) {
    QStringList matches;
    EXPECT_EQ(RegexAll(QStringLiteral("a\U0001F600b"), "x*", matches), 4);
    EXPECT_EQ(matches, QStringList({"", "", "", ""}));
}

// The three line starts are at 0, 2 and 4. Position 4 is the end of the text and counts although
// no characters follow the last line feed.
TEST(RegexAllTest, LineStartsIncludeTheEndAfterAFinalLineFeed) {
    QStringList matches;
    EXPECT_EQ(RegexAll("a\nb\n", "^", matches), 3);
}

// The matches are empty at 0, "aa" from 1 to 3, empty at 3 and empty at 4. The end of a non-empty
// match may therefore hold an empty one as well.
TEST(RegexAllTest, EmptyAndNonEmptyMatchesInterleave) {
    QStringList matches;
    EXPECT_EQ(RegexAll("baab", "a*", matches), 4);
    EXPECT_EQ(matches, QStringList({"", "aa", "", ""}));
}

struct ReplaceCase {
    const char* what;
    QString text;
    QString pattern;
    QString replacement;
    QString expected;
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.what;
}

class RegexReplaceFirstTest : public ::testing::TestWithParam<ReplaceCase> {};

// Without a match the result is empty rather than the original text, so callers that want the text
// kept must handle that themselves. Case matters here, unlike in RegexFirst.
TEST_P(RegexReplaceFirstTest, ReplacesTheFirstMatchOnly) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(RegexReplaceFirst(c.text, c.pattern, c.replacement), c.expected);
}

// The replacement expands $1, $&, $` , $' and $$, and leaves what it cannot resolve as written.
// With one group, "$10" is group 1 followed by "0", so "abc" becomes "ab0c", while "$2" stays
// literal. An existing group that took no part expands to nothing. Backslashes have no special
// meaning in the replacement: "Music:\" is matched and "E:\" goes in unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexReplaceFirstTest,
    ::testing::Values(
        ReplaceCase{"first match only", "a1b2", "\\d", "#", "a#b2"},
        ReplaceCase{"case-sensitive", "ABC abc", "abc", "x", "ABC x"},
        ReplaceCase{"no match gives empty, not the text", "abc", "z", "x", ""},
        ReplaceCase{"bad pattern", "abc", "[b", "x", ""},
        ReplaceCase{"volume name at the start", "Music:\\a\\b.mp3", "^(.+):\\\\", "E:\\",
                    "E:\\a\\b.mp3"},
        ReplaceCase{"group reference", "2024-05", "(\\d+)-(\\d+)", "$2/$1", "05/2024"},
        ReplaceCase{"whole match", "abc", "b", "[$&]", "a[b]c"},
        ReplaceCase{"text before and after", "abc", "b", "$`|$'", "aa|cc"},
        ReplaceCase{"dollar sign", "abc", "b", "$$", "a$c"},
        ReplaceCase{"missing group stays as written", "abc", "(b)", "$2", "a$2c"},
        ReplaceCase{"two digits only when that group exists", "abc", "(b)", "$10", "ab0c"},
        ReplaceCase{"group that took no part", "ac", "a(b)?", "[$1]", "[]c"},
        ReplaceCase{"lone dollar at the end", "abc", "c", "$", "ab$"}));

TEST(RegexEngineTest, ExecuteGivesMatchesWithPositionsAndGroups) {
    RegexEngine engine;
    engine.setPattern("(\\w)(\\d)?=");
    // Without the global flag execute would stop after the first match.
    engine.setGlobal(true);
    const QList<RegexMatch> matches = engine.execute("a1= b= c2=");
    ASSERT_EQ(matches.size(), 3);
    EXPECT_EQ(matches[0].value, "a1=");
    EXPECT_EQ(matches[0].firstIndex, 0);
    EXPECT_EQ(matches[0].subMatches, QStringList({"a", "1"}));
    EXPECT_EQ(matches[1].firstIndex, 4);
    // A group that took no part keeps its place as an empty string, so subMatches can be indexed
    // by group number minus one.
    EXPECT_EQ(matches[1].subMatches, QStringList({"b", ""}));
    EXPECT_EQ(matches[2].value, "c2=");

    engine.setGlobal(false);
    ASSERT_EQ(engine.execute("x a1= b=").size(), 1);
    EXPECT_TRUE(engine.execute("none").isEmpty());
}

// Flags are changed after setPattern and must apply to the next call without setting the pattern
// again. A compiled pattern reused without regard to its flags would fail these alternating
// checks.
TEST(RegexEngineTest, FlagsChangeTheMatchOfTheSamePattern) {
    RegexEngine engine;
    engine.setPattern("^abc$");
    EXPECT_FALSE(engine.test("ABC"));
    engine.setIgnoreCase(true);
    EXPECT_TRUE(engine.test("ABC"));
    EXPECT_FALSE(engine.test("x\nABC\ny"));
    engine.setMultiLine(true);
    EXPECT_TRUE(engine.test("x\nABC\ny"));
    engine.setIgnoreCase(false);
    EXPECT_FALSE(engine.test("x\nABC\ny"));
    EXPECT_TRUE(engine.test("x\nabc\ny"));
    engine.setMultiLine(false);
    EXPECT_FALSE(engine.test("abc\n")) << "without multi-line, $ is the very end";
    // The operations share the compiled patterns but keep their own flags.
    EXPECT_EQ(RegexFirst("ABC", "^abc$"), "ABC");
    // This operation is case-sensitive, so the same pattern that RegexFirst just matched finds
    // nothing and yields an empty string.
    EXPECT_EQ(RegexReplaceFirst("ABC", "^abc$", "x"), "");
    // The engine still has case sensitivity switched on, whatever flags the operations above used.
    EXPECT_FALSE(engine.test("ABC"));
}

// For "b" the optional group is skipped and \1 then matches the empty string. Engines with Perl
// rules would fail the back reference instead.
TEST(RegexEngineTest, UnsetBackReferenceMatchesEmpty) {
    RegexEngine engine;
    engine.setPattern("(a)?\\1b");
    EXPECT_TRUE(engine.test("b"));
}

TEST(RegexEngineTest, ReplaceTakesFirstOrEveryMatch) {
    RegexEngine engine;
    engine.setPattern("\\.");
    EXPECT_EQ(engine.replace("a.b.c", "-"), "a-b.c");
    engine.setGlobal(true);
    EXPECT_EQ(engine.replace("a.b.c", "-"), "a-b-c");
    // Text without a match comes back unchanged here, whereas RegexReplaceFirst gives an empty
    // string.
    EXPECT_EQ(engine.replace("abc", "-"), "abc");
    engine.setPattern("x*");
    // "x*" matches emptily at 0, 1 and 2, so a dash goes before "a", before "b" and at the end.
    EXPECT_EQ(engine.replace("ab", "-"), "-a-b-");
}

TEST(RegexEngineTest, BadPatternRaisesWithADescription) {
    RegexEngine engine;
    // A malformed pattern is accepted here; the error appears when the pattern is first used.
    engine.setPattern("(abc");
    try {
        engine.test("abc");
        FAIL() << "no error raised";
    } catch (const RegexError& error) {
        EXPECT_NE(std::string(error.what()), "");
    }
    EXPECT_THROW(engine.execute("abc"), RegexError);
    EXPECT_THROW(engine.replace("abc", "x"), RegexError);
    // An engine that has raised an error is usable again as soon as it gets a valid pattern.
    engine.setPattern("b");
    EXPECT_TRUE(engine.test("abc"));
}

// The 30 letters can be split among the repeats of the group in 2^29 ways, and the final "b" makes
// each of them fail at $. The search has to give up with an error instead of running on. The
// one-call operations report this like any other failure, and RegexAll keeps the list.
TEST(RegexEngineTest, RunawayBacktrackingEndsAsAnError) {
    const QString text = QString(30, u'a') + u'b';
    RegexEngine engine;
    engine.setPattern("(a+)+$");
    EXPECT_THROW(engine.test(text), RegexError);
    EXPECT_EQ(RegexFirst(text, "(a+)+$"), "");
    QStringList matches{"kept"};
    EXPECT_EQ(RegexAll(text, "(a+)+$", matches), 0);
    EXPECT_EQ(matches, QStringList({"kept"}));
    EXPECT_EQ(RegexReplaceFirst(text, "(a+)+$", "x"), "");
}

// One repeat per character gives 100,000 rounds of the group. The limit that ends runaway patterns
// must leave room for this, and the depth must not exhaust the stack.
TEST(RegexEngineTest, RepeatedAlternationRunsOverALongText) {
    RegexEngine engine;
    engine.setPattern("(a|b)*c");
    EXPECT_TRUE(engine.test(QString(100'000, u'a') + u'c'));
}

// A null QString has to behave as an empty text: it has one position, 0, where an empty match can
// succeed.
TEST(RegexEngineTest, NullAndEmptyTextsAreSearched) {
    RegexEngine engine;
    engine.setPattern("^$");
    EXPECT_TRUE(engine.test(QString()));
    EXPECT_TRUE(engine.test(QStringLiteral("")));
    QStringList matches;
    EXPECT_EQ(RegexAll(QString(), "x*", matches), 1);
}

// The engine's pattern is used before and after 300 others have passed through the shared cache,
// and "p0(x)" is requested again after 299 newer ones. Whatever has been dropped by then, each
// lookup must yield its own pattern.
TEST(RegexEngineTest, PatternsStayRightWhenTheCacheOverflows) {
    RegexEngine engine;
    engine.setPattern("k(\\d)");
    EXPECT_TRUE(engine.test("k1"));
    for (int i = 0; i < 300; ++i) {
        const QString pattern = QStringLiteral("p%1(x)").arg(i);
        ASSERT_EQ(RegexFirst(QStringLiteral("p%1x").arg(i), pattern), "x") << i;
    }
    EXPECT_EQ(RegexFirst("p0x", "p0(x)"), "x");
    const QList<RegexMatch> matches = engine.execute("k7");
    ASSERT_EQ(matches.size(), 1);
    EXPECT_EQ(matches[0].subMatches, QStringList({"7"}));
}

// The reference leads to one mutable object, so a pattern or flag set through it is seen by the
// next user in the process.
TEST(SharedPatternObjectTest, IsOneObjectForTheProcess) {
    RegexEngine& shared = SharedPatternObject();
    EXPECT_EQ(&shared, &SharedPatternObject());
    EXPECT_FALSE(shared.multiLine());
}

} // namespace
} // namespace quarrix
