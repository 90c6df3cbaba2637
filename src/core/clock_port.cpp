/*
 * Hands out the installed clock or, while none is set, the system one; the pointer is borrowed and
 * null restores the fallback.
 */
#include "core/clock_port.h"

namespace quarrix {
namespace {

class SystemClock final : public ClockPort {
public:
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }
};

ClockPort* installed = nullptr;

} // namespace

ClockPort& clockPort() {
    static SystemClock fallback;
    return installed ? *installed : fallback;
}

void setClockPort(ClockPort* port) {
    installed = port;
}

} // namespace quarrix
