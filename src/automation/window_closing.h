#pragma once
// Asking a window to close, and ending its program.
#include "core/window_system_port.h"

namespace quarrix {

// Asks the window to close as its close box would, then gives it half a second. True when the
// window is still there afterwards; false when it is gone or could not be asked.
bool RequestWindowClose(WindowHandle window);

// Ends the program of the window, whether it would close or not; failures are ignored.
void ForceQuitWindow(WindowHandle window);

} // namespace quarrix
