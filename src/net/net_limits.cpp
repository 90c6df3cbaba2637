#include "net/net_limits.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

// Test-only: lets a test that runs the built program against a stalled server set the time scale,
// which it cannot reach otherwise. Users have no reason to set it; the program documents no
// environment settings.
constexpr const char* kTestScaleVariable = "QUARRIX_TEST_NET_TIME_SCALE";

double initialScale() {
    bool ok = false;
    const double scale = qEnvironmentVariable(kTestScaleVariable).toDouble(&ok);
    return ok && scale > 0 && scale <= 1 ? scale : 1.0;
}

double& timeScale() {
    static double scale = initialScale();
    return scale;
}

} // namespace

int NetLimitMs(int limitMs) {
    return std::max(1, static_cast<int>(std::lround(limitMs * timeScale())));
}

void SetNetTimeScale(double scale) {
    timeScale() = scale;
}

} // namespace quarrix
