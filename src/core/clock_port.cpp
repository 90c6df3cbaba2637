#include "core/clock_port.h"

#include <chrono>

namespace quarrix {
namespace {

class SystemClock final : public ClockPort {
public:
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }
};

ClockPort* installed = nullptr;

} // namespace

qint64 ClockPort::steadyMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ClockPort& clockPort() {
    static SystemClock fallback;
    return installed ? *installed : fallback;
}

void setClockPort(ClockPort* port) {
    installed = port;
}

} // namespace quarrix
