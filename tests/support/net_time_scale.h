#pragma once
// The network limits run faster for one test: a minute's limit becomes a second.
#include "net/net_limits.h"

namespace quarrix::test {

inline constexpr double kFastNetLimits = 1.0 / 60;

class ScopedNetTimeScale {
public:
    explicit ScopedNetTimeScale(double scale = kFastNetLimits) { SetNetTimeScale(scale); }
    ~ScopedNetTimeScale() { SetNetTimeScale(1.0); }
    ScopedNetTimeScale(const ScopedNetTimeScale&) = delete;
    ScopedNetTimeScale& operator=(const ScopedNetTimeScale&) = delete;
};

} // namespace quarrix::test
