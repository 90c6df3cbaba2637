#pragma once
// Modified times of listed files: read from the HTTP date, moved into the zone of the clock text,
// and the filter that leaves out files older than some days before now.
#include "core/date_value.h"

#include <QString>

namespace quarrix {

// "Tue, 10 May 2011 04:30:00 GMT" -> "2011/05/10 04:30:00". "" unless the value is exactly six
// words between single spaces whose day, month name, year and time read as a date.
QString HttpDateText(const QString& value);

// A modified time (GMT, as servers give it) in the zone of the clock text: moved by gmtDiff hours
// unless gmtUse is 1. "-" when there is no time.
QString ShiftToClockZone(const QString& modified, double gmtUse, double gmtDiff);
// The same with the application settings.
QString ShiftToClockZone(const QString& modified);

// True when the file is older than daysText (fractional days) before now; a time exactly at the
// threshold, and a text that is no date ("-"), keep the file.
bool ModifiedTooOld(const QString& modified, DateValue now, const QString& daysText);

// "Now" for every date computation: the date value of the clock text, local time or GMT as the
// settings say, to the second.
DateValue ClockTextNow();

// The threshold the filter shows (lblDateEnable): now minus the days, "yyyy/mm/dd hh:nn:ss".
QString DateFilterThresholdText(DateValue now, const QString& daysText);

// Whether the day box holds a day count. A row without one shows three spaces there, and blank
// means every file, so spaces alone are no count.
bool DateFilterHasDays(const QString& daysText);

// The threshold frame (frDateEnable) shows only while a day count is given.
bool DateFilterThresholdVisible(const QString& daysText);

} // namespace quarrix
