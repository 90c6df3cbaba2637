/*
 * Checks the date type that counts days, from construction and arithmetic to text, and the parser
 * that reads text back into it. A value is a number of days from 1899/12/30 with the time of day
 * as its fraction, so shifting a date is plain addition. Many expectations compare formatted text,
 * so a failure can come from the formatting as well as from the value. The test of the current
 * time runs on a fixed clock.
 */
#include "core/date_picture.h"
#include "core/date_value.h"

#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// The text shows whole seconds only and hides smaller differences; where those matter, the tests
// compare values or QDateTime instead.
QString clock(DateValue value) {
    return ClockFormat(value);
}

TEST(DateValueTest, CountsDaysFromTheEndOf1899) {
    const struct {
        double days;
        const char* text;
    } cases[] = {
        {0, "1899/12/30 00:00:00"},
        {1.5, "1899/12/31 12:00:00"},
        {2, "1900/01/01 00:00:00"},
        {40672 + (14 * 3600 + 7 * 60 + 5) / 86400.0, "2011/05/09 14:07:05"},
        // Before the first day the count runs on, so arithmetic keeps working there.
        {-0.25, "1899/12/29 18:00:00"},
        {-1, "1899/12/29 00:00:00"},
        {-1.75, "1899/12/28 06:00:00"},
    };
    // Below zero the fraction still counts forward from the start of its day: -1.75 is day -2 plus
    // 0.25, which is 06:00 on 12/28. Splitting off the sign and treating 0.75 as the time would
    // give 18:00 on the wrong day.
    for (const auto& c : cases)
        EXPECT_EQ(clock(DateValue(c.days)), c.text) << c.days;
}

TEST(DateValueTest, FieldsRoundToTheNearestSecond) {
    const DateValue lastSecond = DateValue::fromParts(2011, 12, 31, 23, 59, 59);
    // 0.6 of a second rounds up and carries through the minute and day into the new year; 0.4 is
    // dropped.
    EXPECT_EQ(clock(lastSecond.plusDays(0.6 / 86400)), "2012/01/01 00:00:00");
    EXPECT_EQ(clock(lastSecond.plusDays(0.4 / 86400)), "2011/12/31 23:59:59");
    EXPECT_EQ(clock(DateValue(-0.6 / 86400)), "1899/12/29 23:59:59");
    EXPECT_EQ(clock(DateValue(-0.4 / 86400)), "1899/12/30 00:00:00");
    // The getters must work from the same rounded moment as the text. A year taken from the
    // unrounded value would still be 2011 beside a month of 1.
    const DateValue rounded = lastSecond.plusDays(0.6 / 86400);
    EXPECT_EQ(rounded.year(), 2012);
    EXPECT_EQ(rounded.month(), 1);
    EXPECT_EQ(rounded.day(), 1);
    EXPECT_EQ(rounded.hour() + rounded.minute() + rounded.second(), 0);
}

// A part out of range carries into the larger ones. Month 0 is December of the year before and
// month -1 its November; day 0 is the last day of the previous month, so 2012/3/0 gives the 29th.
// Day -9 of May goes nine days back from April 30, to April 21.
TEST(DateValueTest, FromPartsNormalisesOutOfRangeParts) {
    const struct {
        int year, month, day, hour, minute, second;
        const char* text;
    } cases[] = {
        {2011, 5, 9, 14, 7, 5, "2011/05/09 14:07:05"},
        {2011, 13, 1, 0, 0, 0, "2012/01/01 00:00:00"},
        {2011, 0, 1, 0, 0, 0, "2010/12/01 00:00:00"},
        {2011, -1, 15, 0, 0, 0, "2010/11/15 00:00:00"},
        {2011, 3, 0, 0, 0, 0, "2011/02/28 00:00:00"},
        {2012, 3, 0, 0, 0, 0, "2012/02/29 00:00:00"},
        {2011, 1, 32, 0, 0, 0, "2011/02/01 00:00:00"},
        {2011, 5, -9, 0, 0, 0, "2011/04/21 00:00:00"},
        {2011, 5, 9, 25, 0, 0, "2011/05/10 01:00:00"},
        {2011, 5, 9, 0, -1, 0, "2011/05/08 23:59:00"},
        {2011, 5, 9, 23, 59, 60, "2011/05/10 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clock(DateValue::fromParts(c.year, c.month, c.day, c.hour, c.minute, c.second)),
                  c.text)
            << c.text;
}

TEST(DateValueTest, ArithmeticIsInDays) {
    const DateValue midnight = DateValue::fromParts(2011, 5, 10);
    EXPECT_EQ(clock(midnight.plusDays(-0.5)), "2011/05/09 12:00:00");
    EXPECT_EQ(clock(midnight.plusDays(-1.5)), "2011/05/08 12:00:00");
    EXPECT_EQ(clock(midnight.plusHours(-9)), "2011/05/09 15:00:00");
    EXPECT_EQ(clock(midnight.plusHours(13.5)), "2011/05/10 13:30:00");
    EXPECT_TRUE(midnight.plusDays(-0.5) < midnight);
    EXPECT_FALSE(midnight < midnight);
    // Exact equality is fair here because midnight is a whole number of days, which a double holds
    // exactly. With a time of day in the fraction, adding and subtracting could leave a rounding
    // error.
    EXPECT_EQ(midnight.plusDays(1).plusDays(-1), midnight);
}

TEST(DateValueTest, ConvertsWallClockFieldsBothWays) {
    const QDateTime wallClock(QDate(2011, 5, 9), QTime(14, 7, 5, 250));
    const DateValue value = DateValue::fromDateTime(wallClock);
    EXPECT_EQ(clock(value), "2011/05/09 14:07:05");
    // The 250 ms, which the clock text does not show, must survive the trip through the day count.
    // Near 40672 days a double has steps of less than a microsecond, fine enough to recover the
    // millisecond by rounding.
    EXPECT_EQ(value.toDateTime(), wallClock);
    EXPECT_EQ(DateValue(-0.25).toDateTime(), QDateTime(QDate(1899, 12, 29), QTime(18, 0)));
    // An invalid QDateTime becomes day 0 and is not reported, so it looks the same as 1899/12/30.
    EXPECT_EQ(DateValue::fromDateTime(QDateTime()).days(), 0);
}

// The difference is subtracted: 00:30 minus 9 hours is 15:30 on the day before, and -2 moves
// forward to 02:30. With the flag false it has no effect.
TEST(ClockTextTest, ShowsLocalTimeOrLocalTimeMinusTheGmtDifference) {
    test::FixedClock fixed(QDateTime(QDate(2011, 5, 10), QTime(0, 30, 0)));
    EXPECT_EQ(clock(LocalNow()), "2011/05/10 00:30:00");
    EXPECT_EQ(ClockText(false, 9), "2011/05/10 00:30:00");
    EXPECT_EQ(ClockText(true, 9), "2011/05/09 15:30:00");
    EXPECT_EQ(ClockText(true, 5.5), "2011/05/09 19:00:00");
    EXPECT_EQ(ClockText(true, -2), "2011/05/10 02:30:00");
    // 999 ms past the second round up, so the text already shows the next one.
    fixed.advanceMs(999);
    EXPECT_EQ(ClockText(false, 0), "2011/05/10 00:30:01");
}

// A time alone lands on day 0, which makes it a pure fraction of a day. Month names may be three
// letters or complete, in upper or lower case.
TEST(ParseDateTextTest, ReadsTimesDatesAndHttpDateWords) {
    const struct {
        const char* text;
        const char* clockText;
    } cases[] = {
        {"11:34", "1899/12/30 11:34:00"},
        {"0:00", "1899/12/30 00:00:00"},
        {"23:59:59", "1899/12/30 23:59:59"},
        {" 9:05 ", "1899/12/30 09:05:00"},
        {"2011/05/09", "2011/05/09 00:00:00"},
        {"2011/5/9", "2011/05/09 00:00:00"},
        {"2011-05-09", "2011/05/09 00:00:00"},
        {"2011/05/09 14:07:05", "2011/05/09 14:07:05"},
        {"2011/05/09 14:07", "2011/05/09 14:07:00"},
        {"2012/02/29 00:00:00", "2012/02/29 00:00:00"},
        {"10 May 2011 04:30:00", "2011/05/10 04:30:00"},
        {"10 may 2011 04:30:00", "2011/05/10 04:30:00"},
        {"01 DECEMBER 1999 23:00:01", "1999/12/01 23:00:01"},
        {"1 Sep 2011 00:00:00", "2011/09/01 00:00:00"},
        {"29 Feb 2012 12:00:00", "2012/02/29 12:00:00"},
    };
    for (const auto& c : cases) {
        const auto value = ParseDateText(QString::fromUtf8(c.text));
        // ASSERT leaves the test here, before an empty optional would be dereferenced below.
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(clock(*value), c.clockText) << c.text;
    }
}

// Unlike fromParts, the parser carries nothing over: hour 24, minute 60 or February 29 of 2011 is
// refused. So are mixed separators, two-digit years, full-width digits and month names that are
// neither three letters nor complete, such as Mayo. A date with a month name needs its time, and
// the weekday and GMT of an HTTP date have to be taken off beforehand.
TEST(ParseDateTextTest, AnythingElseIsNotADate) {
    const char* texts[] = {"",
                           "abc",
                           "25:00",
                           "12:60",
                           "12:00:60",
                           "24:00",
                           "1134",
                           "11:34x",
                           "-1:00",
                           "１１:３４",
                           "2011/13/01",
                           "2011/02/29",
                           "2011/05/09 24:00:00",
                           "2011/05-09",
                           "11/05/09",
                           "10 Mai 2011 04:30:00",
                           "10 Ma 2011 04:30:00",
                           "10 Mayo 2011 04:30:00",
                           "31 Apr 2011 04:30:00",
                           "10 May 2011",
                           "10 May 2011 25:30:00",
                           "Tue, 10 May 2011 04:30:00 GMT"};
    for (const char* text : texts)
        EXPECT_EQ(ParseDateText(QString::fromUtf8(text)), std::nullopt) << text;
}

} // namespace
} // namespace quarrix
