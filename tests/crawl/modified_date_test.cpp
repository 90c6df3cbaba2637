/*
 * Checks how a server's date header becomes the modified time in the list and how the date filter
 * judges it. HttpDateText reads the header into year-first text, ShiftToClockZone moves that text
 * into the zone of the clock, and ModifiedTooOld compares such a text with the current time less a
 * count of days. A header that cannot be read becomes empty text, then a dash, and a file without
 * a date passes the filter. One test changes the shared application settings and has to put them
 * back.
 */
#include "crawl/modified_date.h"

#include "core/app_settings.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Reports unreadable text as a failure but still returns a default value, since the fatal ASSERT
// macros cannot be used in a function that returns a value.
DateValue at(const char* text) {
    const auto value = ParseDateText(QString::fromUtf8(text));
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(DateValue());
}

// For a header that cannot be read, text is empty and both shifted forms are a dash.
struct HeaderCase {
    const char* value;
    const char* text;    // HttpDateText
    const char* inGmt;   // shifted with GMT use 1
    const char* inLocal; // shifted with GMT use 0, GMT diff 9
};

// The case as the name of its test.
void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << '"' << c.value << '"';
}

class HttpDateTest : public testing::TestWithParam<HeaderCase> {};

// With GMT use 1 the difference of 9 is ignored and the time stays as sent; with 0 it is added as
// hours.
TEST_P(HttpDateTest, ReadsSixWordDatesAndShiftsThemIntoTheClockZone) {
    const HeaderCase& c = GetParam();
    const QString text = HttpDateText(QString::fromUtf8(c.value));
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    EXPECT_EQ(ShiftToClockZone(text, 1, 9), QString::fromUtf8(c.inGmt));
    EXPECT_EQ(ShiftToClockZone(text, 0, 9), QString::fromUtf8(c.inLocal));
}

// The header is split at single spaces and must give exactly six words, so a double or trailing
// space adds an empty word and spoils the date. Six words are not enough if the month name or the
// time cannot be read, as with Mai and 4h30. A shift can carry over the day, month and year: 20:00
// on 31 December plus 9 hours is 05:00 on 1 January 2012. One-digit days are padded to two.
INSTANTIATE_TEST_SUITE_P(
    HeaderValues, HttpDateTest,
    testing::Values(HeaderCase{"Tue, 10 May 2011 04:30:00 GMT", "2011/05/10 04:30:00",
                               "2011/05/10 04:30:00", "2011/05/10 13:30:00"},
                    HeaderCase{"Sat, 31 Dec 2011 20:00:00 GMT", "2011/12/31 20:00:00",
                               "2011/12/31 20:00:00", "2012/01/01 05:00:00"},
                    HeaderCase{"Tue, 1 Feb 2011 00:00:05 GMT", "2011/02/01 00:00:05",
                               "2011/02/01 00:00:05", "2011/02/01 09:00:05"},
                    HeaderCase{"10 May 2011 04:30:00 GMT", "", "-", "-"},
                    HeaderCase{"Tue, 10 May 2011 04:30:00 GMT +0000", "", "-", "-"},
                    HeaderCase{"Tue,  10 May 2011 04:30:00 GMT", "", "-", "-"},
                    HeaderCase{"Tue, 10 May 2011 04:30:00 GMT ", "", "-", "-"},
                    HeaderCase{"Tuesday, 10-May-11 04:30:00 GMT", "", "-", "-"},
                    HeaderCase{"Tue, 10 Mai 2011 04:30:00 GMT", "", "-", "-"},
                    HeaderCase{"Tue, 10 May 2011 4h30 GMT", "", "-", "-"},
                    HeaderCase{"", "", "-", "-"}));

TEST(ShiftToClockZoneTest, MovesByTheWholeHoursOfTheDifference) {
    // A negative difference goes back over midnight: 04:30 less 5 hours is 23:30 the day before.
    EXPECT_EQ(ShiftToClockZone("2011/05/10 04:30:00", 0, -5), "2011/05/09 23:30:00");
    EXPECT_EQ(ShiftToClockZone("2011/05/10 04:30:00", 0, 0), "2011/05/10 04:30:00");
    EXPECT_EQ(ShiftToClockZone("2011/05/10 04:30:00", 1, -12), "2011/05/10 04:30:00");
    EXPECT_EQ(ShiftToClockZone("-", 0, 9), "-");
}

TEST(ShiftToClockZoneTest, FollowsTheApplicationSettings) {
    AppSettings& settings = appSettings();
    // The settings are shared by the whole test program, so they are copied here and restored at
    // the end. The checks in between are EXPECT, which do not leave the test early and skip the
    // restoring.
    const AppSettings saved = settings;
    settings.gmtUse = 0;
    settings.gmtDiff = 9;
    EXPECT_EQ(ShiftToClockZone("2011/05/10 04:30:00"), "2011/05/10 13:30:00");
    settings.gmtUse = 1;
    EXPECT_EQ(ShiftToClockZone("2011/05/10 04:30:00"), "2011/05/10 04:30:00");
    // Empty text turns into a dash even with GMT use 1, where no hours are added.
    EXPECT_EQ(ShiftToClockZone(""), "-");
    settings = saved;
}

struct FilterCase {
    const char* modified;
    const char* now;
    const char* days;
    bool tooOld;
};

// The case as the name of its test.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.modified << " at " << c.now << " within " << c.days << " days";
}

class ModifiedTooOldTest : public testing::TestWithParam<FilterCase> {};

// The threshold is now less the days, and a file is too old just when its time is before it; a
// time equal to the threshold stays.
TEST_P(ModifiedTooOldTest, LeavesOutOnlyFilesBeforeTheThreshold) {
    const FilterCase& c = GetParam();
    EXPECT_EQ(ModifiedTooOld(QString::fromUtf8(c.modified), at(c.now), QString::fromUtf8(c.days)),
              c.tooOld)
        << c.modified << " now " << c.now << " days " << c.days;
}

// Half a day before midnight is 12:00:00, so 12:00:00 stays and 11:59:59 goes; 0.4 days is 9 hours
// 36 minutes, which moves the threshold to 14:24:00. A tenth of a day is 8640 seconds, so from
// 00:00:01 the threshold is 21:36:01, and a rounding error of one second would fail the pair of
// cases around it. A count that is not a number works as zero days, which makes now the threshold.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, ModifiedTooOldTest,
    testing::Values(FilterCase{"2011/05/09 12:00:00", "2011/05/10 00:00:00", " 0.5", false},
                    FilterCase{"2011/05/09 12:00:00", "2011/05/10 00:00:00", "0.4", true},
                    FilterCase{"2011/05/09 11:59:59", "2011/05/10 00:00:00", "0.5", true},
                    FilterCase{"2011/05/09 12:00:00", "2011/05/10 00:00:00", " 1", false},
                    // Tenths of a day have no exact binary form; the threshold still holds.
                    FilterCase{"2011/05/09 21:36:01", "2011/05/10 00:00:01", "0.1", false},
                    FilterCase{"2011/05/09 21:36:00", "2011/05/10 00:00:01", "0.1", true},
                    FilterCase{"2011/05/09 19:12:03", "2011/05/10 00:00:03", "0.2", false},
                    FilterCase{"2011/05/09 20:00:00", "2011/05/10 08:00:00", "0.5", false},
                    FilterCase{"2011/05/08 16:00:00", "2011/05/10 04:00:00", " 1.5", false},
                    FilterCase{"2011/05/08 15:59:59", "2011/05/10 04:00:00", " 1.5", true},
                    FilterCase{"2011/04/10 08:00:00", "2011/05/10 08:00:00", "30", false},
                    FilterCase{"2011/05/10 08:00:00", "2011/05/10 08:00:00", "x", false},
                    FilterCase{"2011/05/10 07:59:59", "2011/05/10 08:00:00", "x", true},
                    FilterCase{"-", "2011/05/10 00:00:00", "0.5", false},
                    FilterCase{"", "2011/05/10 00:00:00", "0.5", false}));

// The text and its visibility are asked for separately. A leading space in the count does no harm,
// but a count of nothing except spaces hides the threshold, just as an empty one does.
TEST(DateFilterThresholdTest, ShowsNowMinusTheDaysWhileDaysAreGiven) {
    const DateValue now = at("2011/05/10 00:00:00");
    EXPECT_EQ(DateFilterThresholdText(now, " 0.5"), "2011/05/09 12:00:00");
    EXPECT_EQ(DateFilterThresholdText(now, " 1.5"), "2011/05/08 12:00:00");
    EXPECT_EQ(DateFilterThresholdText(now, "30"), "2011/04/10 00:00:00");
    EXPECT_TRUE(DateFilterThresholdVisible(" 0.5"));
    EXPECT_FALSE(DateFilterThresholdVisible(""));
    EXPECT_FALSE(DateFilterThresholdVisible("   "));
}

} // namespace
} // namespace quarrix
