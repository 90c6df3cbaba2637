/*
 * Keeps one process-wide window handle; closing resets it to 0, so a second call does nothing.
 */
#include "capture/capture_tool_window.h"

#include "automation/window_closing.h"

namespace quarrix {

WindowHandle& CaptureToolWindow() {
    static WindowHandle window = 0;
    return window;
}

void CloseCaptureTool() {
    WindowHandle& window = CaptureToolWindow();
    if (window == 0)
        return;
    RequestWindowClose(window);
    window = 0;
}

} // namespace quarrix
