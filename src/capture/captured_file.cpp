/*
 * Judges a finished capture by its playing length, after turning down a cancelled one that is not
 * to be kept.
 */
#include "capture/captured_file.h"

#include "capture/capture_limit.h"
#include "capture/capture_port.h"
#include "core/media_length_port.h"
#include "core/run_state.h"
#include "core/yield_port.h"

namespace quarrix {
namespace {

constexpr int kCheckTries = 31;
constexpr int kCheckPeriodMs = 100;

} // namespace

double MediaLengthSeconds(const QString& file) {
    return mediaLengthPort().seconds(file);
}

int CheckCapturedFile(const QString& saveFile) {
    for (int attempt = 0; attempt < kCheckTries; ++attempt) {
        // No pause before the first try: a file that already measures returns at once, and 31
        // tries hold 30 pauses, 3000 ms.
        if (attempt > 0)
            yieldPort().yield(kCheckPeriodMs);
        if (MediaLengthSeconds(saveFile) > 0)
            return CaptureComplete;
    }
    return CaptureImperfect;
}

int CheckedCaptureResult(const QString& saveFile, WatchEnd end) {
    // The closing main window may have closed a windowed tool before its limit was seen.
    const bool kept = end == WatchEnd::LimitReached || CaptureKeptOnStop();
    // Being kept outranks the cancel, but the file must still measure above 0.
    if (runState().CancelRequested && !kept)
        return CaptureImperfect;
    return CheckCapturedFile(saveFile);
}

} // namespace quarrix
