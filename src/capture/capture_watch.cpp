#include "capture/capture_watch.h"

#include "capture/capture_limit.h"
#include "core/clock_port.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/yield_port.h"

namespace quarrix {

WatchEnd WatchCapture(WatchedCapture& capture) {
    const ClockPort& clock = clockPort();
    QString previous;
    QString status;
    float ratio = 0;
    const CaptureDeadline deadline;
    // Real time, not passes: a pass that waits long for a tool's answer counts as long as it took.
    qint64 unchangedSince = clock.steadyMs();
    for (;;) {
        if (!capture.exists())
            return WatchEnd::ToolEnded;
        capture.read(status, ratio);
        RunStatus& shown = runStatus();
        shown.fileProgress = ratio;
        shown.lblFile = status;
        shown.notify();
        yieldPort().yield(kWatchPeriodMs);
        const qint64 now = clock.steadyMs();
        if (status != previous)
            unchangedSince = now;
        const qint64 stalledMs = now - unchangedSince;
        const int limitMs = ratio == 0 ? kStallBeforeRatioMs : kStallAfterRatioMs;
        // A stop that asks to keep the capture comes with Cancel; it wins.
        if (deadline.reached())
            return WatchEnd::LimitReached;
        if (runState().CancelRequested)
            return WatchEnd::Cancelled;
        if (stalledMs >= limitMs)
            return WatchEnd::Stalled;
        previous = status;
    }
}

} // namespace quarrix
