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
};

ClockPort& clockPort();
void setClockPort(ClockPort* port);

} // namespace quarrix
