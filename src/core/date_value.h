#pragma once
// Date-time values counted in days, so that "now minus 0.5 days" is twelve hours back. The whole
// part counts days from 1899-12-30, the fraction is the time of day; all values are wall-clock
// times of one zone (local, or GMT when the clock shows GMT), so there is no zone inside a value.
// Before 1899-12-30 the count simply goes on below 0: -0.25 is 18:00 on 1899-12-29.
#include <QDateTime>
#include <QString>
#include <optional>

namespace quarrix {

class DateValue {
public:
    DateValue() = default;
    explicit DateValue(double days) : days_(days) {}

    // The date and time fields as the value reads them (no zone conversion), ms kept.
    static DateValue fromDateTime(const QDateTime& wallClock);
    static DateValue fromParts(int year, int month, int day, int hour = 0, int minute = 0,
                               int second = 0); // out-of-range parts normalise (month 13, day 0)
    QDateTime toDateTime() const;               // the same wall-clock fields, in local time

    double days() const { return days_; }
    DateValue plusDays(double days) const { return DateValue(days_ + days); }
    DateValue plusHours(double hours) const { return DateValue(days_ + hours / 24.0); }

    // Fields of the value, rounded to the nearest second first.
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;

    friend bool operator<(DateValue a, DateValue b) { return a.days_ < b.days_; }
    friend bool operator==(DateValue a, DateValue b) { return a.days_ == b.days_; }

private:
    double days_ = 0;
};

// The computer's local time now (through the clock port).
DateValue LocalNow();

// The clock text: local time, or local time minus gmtDiff hours when useGmt.
QString ClockText(bool useGmt, double gmtDiffHours);

// Reads a date or time from text: "hh:mm" and "hh:mm:ss" (hours 0-23; a time alone is that time on
// day 0), "yyyy/mm/dd", "yyyy/mm/dd hh:nn:ss" (also with "-"), and the words of an HTTP date
// "10 May 2011 04:30:00" (day, English month name or its first three letters, year, time).
// Empty when the text is not a date.
std::optional<DateValue> ParseDateText(const QString& text);

} // namespace quarrix
