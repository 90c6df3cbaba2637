/*
 * Measures a capture against the limit read when its deadline is constructed; one shared flag can
 * end it early.
 */
#include "capture/capture_limit.h"

#include "core/program_settings.h"

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

bool endRequested = false;

} // namespace

CaptureDeadline::CaptureDeadline() {
    const double minutes = programSettings().captureLimitMinutes;
    // Half a minute gives 30000 ms; a tiny positive limit is raised to 1, because 0 means none.
    if (minutes > 0)
        limitMs_ = std::max<qint64>(1, std::llround(minutes * 60000));
    started_.start();
}

bool CaptureDeadline::reached() const {
    return limitMs_ > 0 && (endRequested || started_.elapsed() >= limitMs_);
}

void EndCaptureAsAtLimit() {
    endRequested = true;
}

void ClearCaptureEndRequest() {
    endRequested = false;
}

bool CaptureKeptOnStop() {
    return endRequested && programSettings().captureLimitMinutes > 0;
}

} // namespace quarrix
