/*
 * Checks the text side of date rows: a format's placeholders are expanded for one date, and a
 * range of days is turned into list rows, a range caption and a sample address. ExpandDateFormat
 * is tested first, since BuildDateRows must give its result for each day. Dates are passed in as
 * values, except in the clock test, which reads them through a fixed clock. Later tests push the
 * range, the format length and control characters to their limits, and the last one holds the help
 * text to what the expansion really gives.
 */
#include "core/date_picture.h"
#include "crawl/date_format_help.h"
#include "crawl/date_format_urls.h"
#include "support/file_rows.h"
#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Text that does not parse fails the test here but still returns a default DateValue, so the
// caller runs on instead of reading an empty optional.
DateValue at(const char* text) {
    const auto value = ParseDateText(QString::fromUtf8(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(DateValue());
}

struct ExpandCase {
    const char* format;
    const char* expected;
};

// The case as the name of its test.
void PrintTo(const ExpandCase& c, std::ostream* out) {
    *out << c.format;
}

class ExpandDateFormatTest : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandDateFormatTest, ReplacesEachPlaceholderWithTheDateInItsPicture) {
    const ExpandCase& c = GetParam();
    EXPECT_EQ(ExpandDateFormat(QString::fromUtf8(c.format), at("2011/05/09 14:07:05")),
              QString::fromUtf8(c.expected));
}

// A single m or d is written without a leading zero, so {yyyymd} gives 201159. Minutes are n, but
// mm right after hh also means minutes: {hhmm} gives 1407. Spaces inside the braces are kept. Only
// the innermost pair counts, so in "{a{yyyy}b}" the outer braces stay as text, as do braces
// without a partner.
INSTANTIATE_TEST_SUITE_P(
    Pictures, ExpandDateFormatTest,
    testing::Values(
        ExpandCase{"{yyyymmdd}", "20110509"}, ExpandCase{"{yyyy}{mm}{dd}", "20110509"},
        ExpandCase{"{yyyymd}", "201159"},
        ExpandCase{"/radio/{yyyy-mm}/english{yyyymmdd}.mp3", "/radio/2011-05/english20110509.mp3"},
        ExpandCase{"a{ yyyymmdd }b", "a 20110509 b"}, ExpandCase{"a{}b", "ab"},
        ExpandCase{"{a{yyyy}b}", "{a2011b}"}, ExpandCase{"{yy}_{dd}/{yy}_{dd}", "11_09/11_09"},
        ExpandCase{"{hh}{nn}{ss}-{h}:{n}:{s}", "140705-14:7:5"}, ExpandCase{"{hhmm}", "1407"},
        ExpandCase{"{yyyy", "{yyyy"}, ExpandCase{"yyyy}", "yyyy}"},
        ExpandCase{"http://h/f.mp3", "http://h/f.mp3"}, ExpandCase{"", ""}));

// This plain TEST can share its suite name with the TEST_P above because the parameterized suite
// is registered with the prefix "Pictures/".
TEST(ExpandDateFormatTest, GivesNothingWithoutACaptionOrAWritableDate) {
    const DateValue date = at("2011/05/09 14:07:05");
    EXPECT_EQ(ExpandDateFormat("{yyyy}", date, /*rangeCaptionEmpty=*/true), "");
    EXPECT_EQ(ExpandDateFormat("{yyyy}", date, false), "2011");
    // Four million days are nearly 11,000 years, which leaves the four-digit years in either
    // direction.
    EXPECT_EQ(ExpandDateFormat("{yyyy}", date.plusDays(-4e6)), "");
    EXPECT_EQ(ExpandDateFormat("{yyyy}", date.plusDays(4e6)), "");
    EXPECT_EQ(ExpandDateFormat("{yyyy}", date.plusDays(-1e300)), "");
    // An empty placeholder asks for no part of the date, so even an unwritable date leaves the
    // rest of the address intact.
    EXPECT_EQ(ExpandDateFormat("a{}b.mp3", date.plusDays(4e6)), "ab.mp3");
}

// beforeDate is the range caption and follows the calendar date; urls and fileFormat follow the
// clock. fileFormat uses nearText even when that is the farther day: "3" and "1" give the 7th, "1"
// and "3" the 9th. Unreadable text such as "x" counts as 0 but still gets a caption, while an
// empty nearText leaves the caption empty. A negative number reaches forward: "-1" is the 11th.
struct RangeCase {
    const char* nearText;
    const char* farText;
    const char* format;
    QStringList urls; // oldest first
    const char* beforeDate;
    const char* fileFormat;
};

// The case as the name of its test.
void PrintTo(const RangeCase& c, std::ostream* out) {
    *out << c.nearText << " to " << c.farText << " days before, " << c.format;
}

class BuildDateRowsTest : public testing::TestWithParam<RangeCase> {};

TEST_P(BuildDateRowsTest, ListsOneRowPerDayOldestFirst) {
    const RangeCase& c = GetParam();
    const DateRows result = BuildDateRows(QString::fromUtf8(c.nearText),
                                          QString::fromUtf8(c.farText), QString::fromUtf8(c.format),
                                          at("2011/05/10 12:00:00"), at("2011/03/02 20:00:00"));
    QStringList expectedRows;
    // A row's text is separated by tabs: three empty fields, the URL, another empty field, and the
    // URL again.
    for (const QString& url : c.urls)
        expectedRows.append("\t\t\t" + url + "\t\t" + url);
    EXPECT_EQ(test::RowTexts(result.rows), expectedRows);
    EXPECT_EQ(result.beforeDate, QString::fromUtf8(c.beforeDate));
    EXPECT_EQ(result.fileFormat, QString::fromUtf8(c.fileFormat));
}

// "Now" is 2011/05/10 12:00:00 on the clock, the computer's calendar says 2011/03/02, so the
// caption and the URLs show which of the two each one follows.
INSTANTIATE_TEST_SUITE_P(
    Ranges, BuildDateRowsTest,
    testing::Values(RangeCase{"3",
                              "1",
                              "{yyyymmdd}",
                              {"20110507", "20110508", "20110509"},
                              "2011/03/01～2011/02/27",
                              "20110507"},
                    RangeCase{"1",
                              "3",
                              "{yyyymmdd}",
                              {"20110507", "20110508", "20110509"},
                              "2011/03/01～2011/02/27",
                              "20110509"},
                    RangeCase{" 2", "", "f{mmdd}", {"f0508"}, "2011/02/28～2011/02/28", "f0508"},
                    RangeCase{"", "", "f{mmdd}", {"f0510"}, "", "f0510"},
                    RangeCase{"", " 2", "f{mmdd}", {"f0508", "f0509", "f0510"}, "", "f0510"},
                    RangeCase{"x", "0", "f{mmdd}", {"f0510"}, "2011/03/02～2011/03/02", "f0510"},
                    RangeCase{"0",
                              "2",
                              "same.mp3",
                              {"same.mp3", "same.mp3", "same.mp3"},
                              "2011/03/02～2011/02/28",
                              "same.mp3"},
                    RangeCase{"1", "2", "", {"", ""}, "2011/03/01～2011/02/28", ""},
                    RangeCase{
                        "-1", "0", "{mmdd}", {"0510", "0511"}, "2011/03/03～2011/03/02", "0511"}));

TEST(BuildDateRowsTest, TheDayComesFromTheClockTextNotTheComputersDate) {
    // Local 09:30 with a clock shown in GMT nine hours behind.
    test::FixedClock clock(QDateTime(QDate(2011, 5, 10), QTime(9, 30)));
    // The temporary byte array lives until the end of the full expression, so the pointer is still
    // valid while at() reads it.
    const DateValue now = at(ClockText(true, 9).toUtf8().constData());
    ASSERT_EQ(ClockFormat(now), "2011/05/10 00:30:00");
    EXPECT_EQ(test::RowTexts(BuildDateRows("1", "", "{yyyymmdd}", now, LocalNow()).rows),
              QStringList{"\t\t\t20110509\t\t20110509"});

    // Local 08:30 is still the day before in GMT; the caption keeps the computer's calendar.
    clock.set(QDateTime(QDate(2011, 5, 10), QTime(8, 30)));
    // 08:30 less nine hours is 23:30 on the 9th, so one day before is the 8th. The caption counts
    // from the local 10th and gives the 9th.
    const DateRows result = BuildDateRows("1", "", "{yyyymmdd}",
                                          at(ClockText(true, 9).toUtf8().constData()), LocalNow());
    EXPECT_EQ(result.fileFormat, "20110508");
    EXPECT_EQ(result.beforeDate, "2011/05/09～2011/05/09");
}

TEST(BuildDateRowsTest, AHugeRangeStopsAtTheRowLimitKeepingTheNearestDays) {
    const DateValue now = at("2011/05/10 12:00:00");
    const DateRows result = BuildDateRows("1", "99999999999999999999", "{yyyymmdd}", now, now);
    ASSERT_EQ(result.rows.size(), kMaxDateRows);
    EXPECT_EQ(result.rows.last().text(), "\t\t\t20110509\t\t20110509");
    // The range starts one day back, so the last day that fits lies kMaxDateRows days back; days
    // farther than that are dropped.
    EXPECT_EQ(result.rows.first(),
              DateFormatRow(ExpandDateFormat("{yyyymmdd}", now.plusDays(-double(kMaxDateRows)))));

    // A nearest day too far back to be written still gives one row, with an empty URL, and a
    // caption with both ends blank.
    const DateRows farAway = BuildDateRows("99999999999999999999", "", "{yyyy}", now, now);
    EXPECT_EQ(farAway.rows, QList<FileListRow>{DateFormatRow("")});
    EXPECT_EQ(farAway.beforeDate, "～");
}

TEST(BuildDateRowsTest, ControlCharactersInTheFormatNeitherShiftFieldsNorReachTheName) {
    const DateValue now = at("2011/05/10 12:00:00");
    // Row text is split at tabs, so a tab left in the URL would push the later fields along. The
    // NUL and the line end must go as well.
    const QString format = QStringLiteral("http://h/a\t{yyyymmdd}") + QChar(0) + ".mp3\r\n";
    EXPECT_EQ(test::RowTexts(BuildDateRows("1", "", format, now, now).rows),
              QStringList{"\t\t\thttp://h/a20110509.mp3\t\thttp://h/a20110509.mp3"});
}

struct HugeFormatCase {
    const char* name;
    QString format;
    QString expected; // the URL of 2011/05/09
};

// Prints the name only, so that a failure does not dump a format of a million characters. It has
// to stay in the namespace of HugeFormatCase, where gtest finds it by argument-dependent lookup.
void PrintTo(const HugeFormatCase& c, std::ostream* out) {
    *out << c.name;
}

QString times(const char* piece, qsizetype count) {
    return QString::fromLatin1(piece).repeated(count);
}

class HugeFormatTest : public testing::TestWithParam<HugeFormatCase> {};

// Formats of about a million characters, in the shapes that made a quadratic expansion run for
// hours: each is read in one pass and a URL over the limit is the bad format's "".
TEST_P(HugeFormatTest, IsReadInOnePassAndKeepsWithinTheLengthLimit) {
    const HugeFormatCase& c = GetParam();
    const DateValue now = at("2011/05/10 12:00:00");
    // One day before now is 2011/05/09, the date that expected is written for. It is also the
    // nearest day of the range below, hence the last row and the sample address.
    EXPECT_EQ(ExpandDateFormat(c.format, now.plusDays(-1)), c.expected);
    const DateRows rows = BuildDateRows("1", "30", c.format, now, now);
    ASSERT_EQ(rows.rows.size(), 30);
    EXPECT_EQ(rows.rows.last(), DateFormatRow(c.expected));
    EXPECT_EQ(rows.fileFormat, c.expected);
}

// In ClosedAndUnclosed the first } has no partner and stays. Each { then pairs with the } after it
// and vanishes, and the last { stays as text before {dd}, which leaves "}{09". ManyPlaceholders
// would expand to 680,000 characters and is over the limit.
INSTANTIATE_TEST_SUITE_P(
    Shapes, HugeFormatTest,
    testing::Values(
        HugeFormatCase{"ManyPlaceholders", times("{yyyy}", 170000), QString()},
        HugeFormatCase{"ManyEmptyPlaceholders", times("{}", 500000) + u"a.mp3"_s, "a.mp3"},
        HugeFormatCase{"OnlyOpeningBraces", times("{", 1000000), QString()},
        HugeFormatCase{"OneLongPicture", u"{"_s + times("y", 1000000) + u"}"_s, QString()},
        HugeFormatCase{"ClosedAndUnclosed", times("}{", 500000) + u"{dd}"_s, "}{09"},
        HugeFormatCase{"PlaceholdersThatVanishAroundAShortOne",
                       times("{}", 300000) + u"h/{yyyymmdd}.mp3"_s + times("{}", 300000),
                       "h/20110509.mp3"}),
    [](const testing::TestParamInfo<HugeFormatCase>& info) {
        return std::string(info.param.name);
    });

TEST(HugeFormatTest, TheLimitIsOnTheExpandedLength) {
    const DateValue date = at("2011/05/09 14:07:05");
    const QString head = QString(kMaxDateUrlLength - 8, u'a');
    // The head is eight characters short of the limit and the date fills exactly those eight. One
    // more x goes over, and the result is empty rather than cut off.
    EXPECT_EQ(ExpandDateFormat(head + u"{yyyymmdd}"_s, date), head + u"20110509"_s);
    EXPECT_EQ(ExpandDateFormat(head + u"{yyyymmdd}x"_s, date), QString());
    // The format is longer than the limit, its URL is not.
    const QString shrinking = head + times("{}", kMaxDateUrlLength) + u"{yyyymmdd}"_s;
    // The raw format is three times the limit plus 2 characters long: the head, the limit's number
    // of "{}" pairs, and the 10 characters of the placeholder.
    EXPECT_EQ(ExpandDateFormat(shrinking, date), head + u"20110509"_s);
    EXPECT_EQ(ExpandDateFormat(QString(kMaxDateUrlLength + 1, u'a'), date), QString());
}

TEST(DateFormatHelpTest, ShowsTheExamplesInAnOkBox) {
    // Has to exist before the help is shown, because it records the box in place of a user.
    test::ScriptedMessages messages;
    ShowDateFormatHelp();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, "書式設定例");
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    const QStringList lines = messages.shown[0].text.split(u'\n');
    const QString format = QString::fromLatin1(kHelpExampleFormat);
    const QString expanded = QString::fromLatin1(kHelpExampleExpanded);
    // The example lines are built from the two constants, so changing an example needs no change
    // here, but the expansion check below must still hold.
    EXPECT_EQ(lines, (QStringList{
                         "{ yyyymmdd } のように { } で囲まれた内容は日付に変換される。",
                         "",
                         "　　ここで y , m , d は、それぞれ　年,月,日 を表す",
                         "　　{ yyyymd }  　　→ 2011510",
                         "　　{ yyyymmdd }　→ 20110510 左詰めに 0 が付加された桁数",
                         "",
                         "",
                         "例",
                         "",
                         "　" + format + "　→",
                         "",
                         "　" + expanded + "　のように変換",
                     }));
    // The example must read true: the format expands to the address shown after it.
    EXPECT_TRUE(format.contains("{yyyy-mm}") && format.contains("english{yyyymmdd}.mp3"));
    EXPECT_EQ(ExpandDateFormat(format, at("2011/05/15 10:00:00")), expanded);
    // So must the two examples of the help line for 2011/05/10.
    EXPECT_EQ(ExpandDateFormat("{ yyyymd }", at("2011/05/10")), " 2011510 ");
    EXPECT_EQ(ExpandDateFormat("{ yyyymmdd }", at("2011/05/10")), " 20110510 ");
}

} // namespace
} // namespace quarrix
