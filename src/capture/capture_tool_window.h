#pragma once
// The capture tool's main window while a capture runs, and the closing that must not leave it
// behind.
#include "core/window_system_port.h"

namespace quarrix {

// The tool's window from its launch until the end of the capture; 0 otherwise.
WindowHandle& CaptureToolWindow();

// When the main window closes: a capture tool still open is asked to close, and forgotten.
void CloseCaptureTool();

} // namespace quarrix
