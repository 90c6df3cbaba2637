/*
 * Converts server dates to text in the clock's zone and decides which files the age filter leaves
 * out. HttpDateText gives "" for a date it cannot read, ShiftToClockZone turns that into "-", and
 * ModifiedTooOld keeps such a file. ModifiedTooOld converts no zones, so both its times must be in
 * the same one, as ShiftToClockZone and ClockTextNow give them.
 */
#include "crawl/modified_date.h"

#include "core/app_settings.h"
#include "core/date_picture.h"
#include "core/numeric_value.h"
#include "core/space_trim.h"

#include <QStringList>
#include <cmath>

namespace quarrix {
namespace {

// Compared in whole milliseconds: a time that lies exactly on the threshold must not fall on
// either side of it through rounding of fractional days.
qint64 milliseconds(DateValue value) {
    return std::llround(value.days() * 86400000.0);
}

} // namespace

QString HttpDateText(const QString& value) {
    const QStringList words = value.split(u' ');
    if (words.size() != 6)
        return QString();
    // The weekday and zone words are dropped unchecked: only "10 May 2011 04:30:00" is parsed.
    const auto date = ParseDateText(words.mid(1, 4).join(u' '));
    return date ? ClockFormat(*date) : QString();
}

QString ShiftToClockZone(const QString& modified, double gmtUse, double gmtDiff) {
    const auto time = modified.isEmpty() ? std::nullopt : ParseDateText(modified);
    if (!time)
        return QStringLiteral("-");
    // With gmtUse 0 and gmtDiff 9 the shift is (1 - 0) * 9 = 9 hours, so 04:30 becomes 13:30; with
    // gmtUse 1 it is 0.
    return ClockFormat(time->plusHours(double(RoundHalfEven((1 - gmtUse) * gmtDiff))));
}

QString ShiftToClockZone(const QString& modified) {
    const AppSettings& settings = appSettings();
    return ShiftToClockZone(modified, settings.gmtUse, settings.gmtDiff);
}

bool ModifiedTooOld(const QString& modified, DateValue now, const QString& daysText) {
    const auto time = ParseDateText(modified);
    if (!time)
        return false;
    // For "1" and a now of 2011/05/10 12:00:00 the threshold is 2011/05/09 12:00:00; a file from
    // 11:59:59 that day is too old.
    const DateValue threshold = now.plusDays(-NumericValue(daysText));
    return milliseconds(threshold) > milliseconds(*time);
}

DateValue ClockTextNow() {
    const AppSettings& settings = appSettings();
    // Local time stands in when the clock text does not parse as a date.
    return ParseDateText(ClockText(settings.gmtUse != 0, settings.gmtDiff)).value_or(LocalNow());
}

QString DateFilterThresholdText(DateValue now, const QString& daysText) {
    return ClockFormat(now.plusDays(-NumericValue(daysText)));
}

bool DateFilterHasDays(const QString& daysText) {
    return !TrimSpaces(daysText).isEmpty();
}

bool DateFilterThresholdVisible(const QString& daysText) {
    return DateFilterHasDays(daysText);
}

} // namespace quarrix
