#pragma once
// The capture tool's main window while a capture runs, and the ending that must not leave the tool
// behind.
#include "core/window_system_port.h"

namespace quarrix {

// The tool's window from its launch until the end of the capture; 0 otherwise.
WindowHandle& CaptureToolWindow();

// The window is asked to close; a 注意 question of the tool's own is answered Yes, and a tool that
// stays is ended.
void EndCaptureTool(WindowHandle window);

// When the main window closes: a capture tool still open is ended as a capture's own end does, and
// forgotten.
void CloseCaptureTool();

} // namespace quarrix
