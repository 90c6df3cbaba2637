#include "capture/capture_watch.h"

#include "capture/capture_limit.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/yield_port.h"

namespace quarrix {

WatchEnd WatchCapture(WatchedCapture& capture) {
    QString previous;
    QString status;
    float ratio = 0;
    int stalledMs = 0;
    const CaptureDeadline deadline;
    for (;;) {
        if (!capture.exists())
            return WatchEnd::ToolEnded;
        capture.read(status, ratio);
        RunStatus& shown = runStatus();
        shown.fileProgress = ratio;
        shown.lblFile = status;
        shown.notify();
        yieldPort().yield(kWatchPeriodMs);
        stalledMs = status == previous ? stalledMs + kWatchPeriodMs : 0;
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
