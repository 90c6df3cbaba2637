/*
 * Checks with tables of cases how pictures turn dates, numbers and text into display strings.
 * FormatDate replaces runs of picture letters with date fields and copies other characters,
 * FormatNumber rounds to the digits of its picture, and FormatText fills places from the right.
 * The rows are compared with EXPECT, so one wrong row does not hide those after it.
 */
#include "core/date_picture.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct PictureCase {
    const char* picture;
    const char* text;
};

TEST(FormatDateTest, FormatsEachPictureLetter) {
    // One-digit month, day, minute and second tell padded from unpadded forms: mm gives 05 and m
    // gives 5.
    const DateValue date = DateValue::fromParts(2011, 5, 9, 14, 7, 5);
    const PictureCase cases[] = {
        {"yyyy", "2011"},
        {"yy", "11"},
        {"mm", "05"},
        {"m", "5"},
        {"dd", "09"},
        {"d", "9"},
        {"hh", "14"},
        {"h", "14"},
        {"nn", "07"},
        {"n", "7"},
        {"ss", "05"},
        {"s", "5"},
        {"yyyymd", "201159"},
        {"yyyymmdd", "20110509"},
        {"yyyy-mm", "2011-05"},
        {" yyyymmdd ", " 20110509 "},
        {"yyyy_mm_dd-01", "2011_05_09-01"},
        {"yyyy/mm/dd hh:nn:ss", "2011/05/09 14:07:05"},
        {"YYYY/MM/DD", "2011/05/09"},
        {"", ""},
        {"x", "x"},
        {"hh:nn:ss - 開始までの時間", "14:07:05 - 開始までの時間"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDate(date, QString::fromUtf8(c.picture)), QString::fromUtf8(c.text))
            << c.picture;
}

// A run of m is the month unless the field before it was the hour. In hh:dd:mm the day comes
// between, so mm is month 05, and the x in hhxmm breaks the link as well; a colon, a space or
// nothing at all keeps it.
TEST(FormatDateTest, MonthLettersAfterAnHourMeanMinutes) {
    const DateValue date = DateValue::fromParts(2011, 5, 9, 4, 7, 2);
    const PictureCase cases[] = {
        {"hh:mm", "04:07"},       {"h:m", "4:7"},           {"hhmm", "0407"},
        {"hh mm", "04 07"},       {"hh:mm:ss", "04:07:02"}, {"mm hh", "05 04"},
        {"hh:dd:mm", "04:09:05"}, {"hhxmm", "04x05"},       {"h:n:s", "4:7:2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDate(date, QString::fromUtf8(c.picture)), QString::fromUtf8(c.text))
            << c.picture;
}

TEST(FormatDateTest, TimePicturesShowADurationInDays) {
    const struct {
        double seconds;
        const char* picture;
        const char* text;
    } cases[] = {
        {2 * 3600 + 3 * 60 + 4, "hh:nn:ss", "02:03:04"},
        {23 * 3600 + 59 * 60 + 59, "hh:nn:ss", "23:59:59"},
        {59.6, "nn:ss", "01:00"},
        {4.4, "nn:ss - 開始までの時間", "00:04 - 開始までの時間"},
    };
    // Seconds over 86400 are a fraction of day 0, whose time of day reads as the duration.
    // Rounding comes before the split into fields: 59.6 seconds show as 01:00, not as 00:60.
    for (const auto& c : cases)
        EXPECT_EQ(FormatDate(DateValue(c.seconds / 86400), QString::fromUtf8(c.picture)),
                  QString::fromUtf8(c.text))
            << c.seconds;
}

TEST(FormatDateTest, YearsOfFewerDigits) {
    // yy keeps its leading zero, so 2005 gives 05 while the single m and d stay unpadded.
    EXPECT_EQ(FormatDate(DateValue::fromParts(2005, 1, 2), "yy/m/d"), "05/1/2");
    EXPECT_EQ(FormatDate(DateValue::fromParts(1999, 12, 31), "yyyy yy"), "1999 99");
}

// Ties go to the even digit: 2.5 gives 2, 3.5 gives 4 and -1.25 under 0.0 gives -1.2. A value that
// rounds to zero loses its sign, so -0.04 shows as 0.0. An empty picture and General give the
// plain number.
TEST(FormatNumberTest, AppliesTheNumberPictures) {
    const struct {
        double value;
        const char* picture;
        const char* text;
    } cases[] = {
        {1234567, "#,##0", "1,234,567"},
        {0, "#,##0", "0"},
        {-1234, "#,##0", "-1,234"},
        {999, "#,##0", "999"},
        {1000, "#,##0", "1,000"},
        {2.5, "#,##0", "2"},
        {3.5, "#,##0", "4"},
        {1234.5, "#,##0", "1,234"},
        {-0.4, "#,##0", "0"},
        {1e15, "#,##0", "1,000,000,000,000,000"},
        {0.683, "0.000", "0.683"},
        {1, "0.000", "1.000"},
        {12.3456, "0.000", "12.346"},
        {-0.0001, "0.000", "0.000"},
        {4.9, "0.0", "4.9"},
        {0, "0.0", "0.0"},
        {-0.0, "0.0", "0.0"},
        {-0.04, "0.0", "0.0"},
        {-1.25, "0.0", "-1.2"},
        {2.5, "0", "2"},
        {1234.5, "#,##0.00", "1,234.50"},
        {0.5, "", "0.5"},
        {2, "General", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatNumber(c.value, QString::fromUtf8(c.picture)), c.text)
            << c.value << " " << c.picture;
}

TEST(FormatNumberTest, CountdownTenthsShowEveryStep) {
    // The completion countdown divides whole milliseconds by 1000.
    for (int remaining = 4900; remaining >= 0; remaining -= 100) {
        // Built from integers alone, so it has no rounding of its own: 4900 gives 4 and 49 % 10 =
        // 9, hence 4.9.
        const QString expected =
            QStringLiteral("%1.%2").arg(remaining / 1000).arg(remaining / 100 % 10);
        EXPECT_EQ(FormatNumber(remaining / 1000.0, "0.0"), expected) << remaining;
    }
}

// Each @ holds one character, filled from the right, and unused places become spaces. Longer text
// runs on to the left: 12345 in @@-@@ puts 45 after the dash, 23 before it and the 1 in front.
TEST(FormatTextTest, RightAlignsWithoutCutting) {
    const struct {
        const char* text;
        const char* picture;
        const char* result;
    } cases[] = {
        {"2,000", "@@@@@@", " 2,000"},
        {"1", "@@@@@@", "     1"},
        {"", "@@@@@@", "      "},
        {"123,456", "@@@@@@", "123,456"},
        {"1,000,000", "@@@@@@", "1,000,000"},
        {"     -", "@@@@@@", "     -"},
        {"12", "@@-@@", "  -12"},
        {"12345", "@@-@@", "123-45"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatText(QString::fromUtf8(c.text), QString::fromUtf8(c.picture)), c.result)
            << c.text;
}

} // namespace
} // namespace quarrix
