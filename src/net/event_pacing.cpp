/*
 * Limits how often network loops yield, with one timestamp shared by the callers.
 */
#include "net/event_pacing.h"

#include "core/yield_port.h"

#include <chrono>

namespace quarrix {
namespace {

constexpr auto kYieldInterval = std::chrono::milliseconds(2);

} // namespace

void yieldBetweenSteps() {
    static std::chrono::steady_clock::time_point last;
    const auto now = std::chrono::steady_clock::now();
    if (now - last < kYieldInterval)
        return;
    yieldPort().yield(0);
    // Read again so that time spent inside the yield does not count.
    last = std::chrono::steady_clock::now();
}

} // namespace quarrix
