/*
 * Keeps one process-wide factor, 1.0 until set, that each limit is multiplied by and rounded when
 * asked for.
 */
#include "net/net_limits.h"

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

double& timeScale() {
    static double scale = 1.0;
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
