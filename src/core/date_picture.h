#pragma once
// Formatting with the date picture language and the few number pictures the program uses.
#include "core/date_value.h"
#include <QString>

namespace quarrix {

// Date pictures: yyyy yy m mm d dd h hh n nn s ss ("m"/"mm" right after an hour letter are
// minutes),
// "/" is the date separator "/", every other character is copied unchanged.
QString FormatDate(DateValue date, const QString& picture);

// The clock picture "yyyy/mm/dd hh:nn:ss".
QString ClockFormat(DateValue date);

// Number pictures: "#,##0" (rounded whole number with thousands separators), "0.000", "0.0"
// (fixed decimals), "@@@@@@" (the text right-aligned in as many characters as there are "@",
// longer texts kept whole). Any other picture gives NumberText.
QString FormatNumber(double value, const QString& picture);
QString FormatText(const QString& text, const QString& picture);

} // namespace quarrix
