#include "core/run_state.h"

namespace quarrix {

RunState& runState() {
    static RunState state;
    return state;
}

bool RunCancelled() {
    return runState().CancelRequested;
}

std::function<bool()> CancelledFromNow() {
    if (!RunCancelled())
        return RunCancelled;
    return [] { return false; };
}

bool RunCancelledByUser() {
    const RunState& state = runState();
    return state.CancelRequested && !state.FatalStop;
}

} // namespace quarrix
