#pragma once
// The run state moved down to the core, where the window automation can see the cancel request.
#include "core/run_state.h"
