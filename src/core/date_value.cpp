/*
 * Converts between calendar fields, text and a count of days. Reading a value goes through split,
 * which rounds to whole units before it separates the day from the time, so a carry at midnight
 * reaches the date as well; the single fields use seconds, toDateTime milliseconds. Text goes
 * through ParseDateText, whose helpers refuse out-of-range parts, while fromParts normalises them.
 * The current time comes from the clock port.
 */
#include "core/date_value.h"

#include "core/clock_port.h"
#include "core/date_picture.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kMsPerDay = kSecondsPerDay * 1000;
// Years 100 to 9999, the range a date value can hold; beyond it the fields stop moving.
constexpr double kFirstDay = -657434;
constexpr double kLastDay = 2958466;

QDate epoch() {
    return QDate(1899, 12, 30);
}

// Rounds down for a positive divisor, where "/" rounds toward zero: -21600 / 86400 is 0, but the
// day wanted is -1.
qint64 floorDiv(qint64 a, qint64 b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// The calendar day and the time within it, for the value rounded to `unitsPerDay`. Days count on
// across 1899-12-30 (-0.25 is six in the evening of the day before), so arithmetic holds there too.
struct DayAndTime {
    QDate date;
    qint64 unitsIntoDay;
};

DayAndTime split(double days, qint64 unitsPerDay) {
    // NaN would pass through clamp and has no integer value, so it reads as day 0; the limits also
    // keep the product below well within qint64.
    const double clamped = std::isnan(days) ? 0 : std::clamp(days, kFirstDay, kLastDay);
    // Rounding the whole value first lets the day change with the time: 0.999999 is 86399.9
    // seconds, which becomes 86400 and so 00:00:00 of day 1, not second 60 of day 0.
    const qint64 units = std::llround(clamped * double(unitsPerDay));
    const qint64 day = floorDiv(units, unitsPerDay);
    // The rest is not negative even before the epoch: -0.25 is -21600 seconds, day -1, leaving
    // 64800, which is 18:00.
    return {epoch().addDays(day), units - day * unitsPerDay};
}

DayAndTime nearestSecond(double days) {
    return split(days, kSecondsPerDay);
}

std::optional<int> monthFromName(const QString& name) {
    static const char* const months[] = {"january",   "february", "march",    "april",
                                         "may",       "june",     "july",     "august",
                                         "september", "october",  "november", "december"};
    const QString lower = name.toLower();
    for (int i = 0; i < 12; ++i) {
        const QString full = QString::fromLatin1(months[i]);
        // Only the full name or exactly three letters match, so "sept" is refused.
        if (lower == full || lower == full.left(3))
            return i + 1;
    }
    return std::nullopt;
}

std::optional<DateValue> timeOfDay(const QString& hours, const QString& minutes,
                                   const QString& seconds) {
    // The patterns in ParseDateText pass one or two digits, so toInt cannot fail or give a
    // negative number; the upper limits are all that is left to check.
    const int h = hours.toInt();
    const int m = minutes.toInt();
    const int s = seconds.isEmpty() ? 0 : seconds.toInt();
    if (h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return DateValue((h * 3600 + m * 60 + s) / double(kSecondsPerDay));
}

std::optional<DateValue> dateAndTime(int year, int month, int day, const QString& hours,
                                     const QString& minutes, const QString& seconds) {
    // Refuses a day such as February 30 instead of moving it into March.
    if (!QDate::isValid(year, month, day))
        return std::nullopt;
    const double date = epoch().daysTo(QDate(year, month, day));
    // Hours are empty when the optional time group did not match, and the date then means
    // midnight.
    if (hours.isEmpty())
        return DateValue(date);
    const auto time = timeOfDay(hours, minutes, seconds);
    if (!time)
        return std::nullopt;
    return time->plusDays(date);
}

} // namespace

DateValue DateValue::fromDateTime(const QDateTime& wallClock) {
    if (!wallClock.isValid())
        return DateValue();
    return DateValue(double(epoch().daysTo(wallClock.date())) +
                     wallClock.time().msecsSinceStartOfDay() / double(kMsPerDay));
}

DateValue DateValue::fromParts(int year, int month, int day, int hour, int minute, int second) {
    // Counts months from year 0 so that any month normalises: month 13 of 2024 is 24300, giving
    // year 2025 and remainder 0, January; month 0 gives December 2023.
    const qint64 months = qint64(year) * 12 + (month - 1);
    const qint64 wholeYear = floorDiv(months, 12);
    const QDate first(int(wholeYear), int(months - wholeYear * 12) + 1, 1);
    if (!first.isValid()) // the calendar has no year 0
        return DateValue();
    const qint64 seconds = qint64(hour) * 3600 + qint64(minute) * 60 + second;
    // Days and seconds are added to the first of the month, so day 0 is the last day of the month
    // before and hour 25 runs into the next day.
    return DateValue(double(epoch().daysTo(first.addDays(day - 1))) +
                     seconds / double(kSecondsPerDay));
}

QDateTime DateValue::toDateTime() const {
    const DayAndTime parts = split(days_, kMsPerDay);
    return QDateTime(parts.date, QTime::fromMSecsSinceStartOfDay(int(parts.unitsIntoDay)));
}

int DateValue::year() const {
    return nearestSecond(days_).date.year();
}
int DateValue::month() const {
    return nearestSecond(days_).date.month();
}
int DateValue::day() const {
    return nearestSecond(days_).date.day();
}
int DateValue::hour() const {
    return int(nearestSecond(days_).unitsIntoDay / 3600);
}
int DateValue::minute() const {
    return int(nearestSecond(days_).unitsIntoDay / 60 % 60);
}
int DateValue::second() const {
    return int(nearestSecond(days_).unitsIntoDay % 60);
}

DateValue LocalNow() {
    return DateValue::fromDateTime(clockPort().localNow());
}

QString ClockText(bool useGmt, double gmtDiffHours) {
    const DateValue now = LocalNow();
    // With a difference of 9, 08:00 local shows as 23:00 of the day before.
    return ClockFormat(useGmt ? now.plusHours(-gmtDiffHours) : now);
}

std::optional<DateValue> ParseDateText(const QString& text) {
    static const QRegularExpression timeOnly(
        QStringLiteral("^([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?$"));
    // The back reference demands the same separator twice: "2011/05-10" does not match.
    static const QRegularExpression numericDate(
        QStringLiteral("^([0-9]{4})([/-])([0-9]{1,2})\\2([0-9]{1,2})"
                       "(?: +([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?$"));
    // Anchored at both ends, so a weekday before the day or "GMT" after the time makes the text no
    // date.
    static const QRegularExpression httpWords(
        QStringLiteral("^([0-9]{1,2}) +([A-Za-z]+) +([0-9]{4}) +([0-9]{1,2}):([0-9]{1,2})"
                       "(?::([0-9]{1,2}))?$"));
    const QString trimmed = text.trimmed();
    if (const auto m = timeOnly.match(trimmed); m.hasMatch())
        return timeOfDay(m.captured(1), m.captured(2), m.captured(3));
    if (const auto m = numericDate.match(trimmed); m.hasMatch())
        return dateAndTime(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
                           m.captured(5), m.captured(6), m.captured(7));
    if (const auto m = httpWords.match(trimmed); m.hasMatch()) {
        const auto month = monthFromName(m.captured(2));
        if (!month)
            return std::nullopt;
        return dateAndTime(m.captured(3).toInt(), *month, m.captured(1).toInt(), m.captured(4),
                           m.captured(5), m.captured(6));
    }
    return std::nullopt;
}

} // namespace quarrix
