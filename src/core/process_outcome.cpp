/*
 * Gathers what went wrong into one process-wide record and reduces it to a single exit status.
 */
#include "core/process_outcome.h"

namespace quarrix {

ProcessOutcome& processOutcome() {
    static ProcessOutcome outcome;
    return outcome;
}

int ExitStatusOf(const ProcessOutcome& outcome) {
    // Tested from strongest to weakest: signal 15 gives 143 even when files failed as well.
    if (outcome.stopSignal > 0)
        return ExitSignalBase + outcome.stopSignal;
    if (outcome.startupFailed || outcome.runStoppedEarly || outcome.logUnwritten)
        return ExitNothingRan;
    if (outcome.filesFailed || outcome.powerRefused)
        return ExitFilesFailed;
    return ExitRunClean;
}

} // namespace quarrix
