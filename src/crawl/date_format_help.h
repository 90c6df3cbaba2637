#pragma once
// The help box behind the "書式" label of the URL format: what the placeholders mean, by example.
#include <QString>

namespace quarrix {

struct DateFormatHelpText {
    QString text;
    QString title;
};

// The example address of the help box, before and after expansion for 2011-05-15.
inline constexpr char kHelpExampleFormat[] =
    "http://www.example.com/radio/{yyyy-mm}/english{yyyymmdd}.mp3";
inline constexpr char kHelpExampleExpanded[] =
    "http://www.example.com/radio/2011-05/english20110515.mp3";

DateFormatHelpText DateFormatHelp();

// Shows the help box with an OK button.
void ShowDateFormatHelp();

} // namespace quarrix
