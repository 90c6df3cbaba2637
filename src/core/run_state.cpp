/*
 * Holds the one run state that the whole process shares.
 */
#include "core/run_state.h"

namespace quarrix {

RunState& runState() {
    static RunState state;
    return state;
}

} // namespace quarrix
