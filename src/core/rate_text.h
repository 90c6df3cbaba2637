#pragma once
// The texts of a speed cap and of a time of day range, as settings and options write them.
#include <QString>
#include <optional>

namespace quarrix {

// Bytes a second from "500K", "1.5M", "20000" (K is 1024, M 1024 K); "" and "0" are 0, no cap.
// None for anything else.
std::optional<qint64> ParseByteRate(const QString& text);

struct DayWindow {
    int start = -1; // minutes after midnight; -1 with end -1: the whole day
    int end = -1;
    bool wholeDay() const { return start < 0; }
    // Whether the minute of the day lies inside: from the start up to, not including, the end;
    // an end before the start goes on past midnight.
    bool holds(int minuteOfDay) const;
};

// "08:00-23:00" (also with an en dash or "~"); "" the whole day. None for anything else.
std::optional<DayWindow> ParseDayWindow(const QString& text);

} // namespace quarrix
