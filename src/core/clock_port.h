#pragma once
// The computer's clock. Tests set the time; everything that needs "the computer's date" reads it
// here.
#include <QDateTime>

namespace quarrix {

class ClockPort {
public:
    virtual ~ClockPort() = default;
    // The computer's local date and time.
    virtual QDateTime localNow() const = 0;
    // Milliseconds of a clock that only moves forward, for measuring how long something took.
    virtual qint64 steadyMs() const;
};

ClockPort& clockPort();
void setClockPort(ClockPort* port);

} // namespace quarrix
