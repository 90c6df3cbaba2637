#include "core/run_state.h"

namespace quarrix {

RunState& runState() {
    static RunState state;
    return state;
}

bool RunCancelled() {
    return runState().CancelRequested;
}

} // namespace quarrix
