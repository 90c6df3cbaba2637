#include "capture/capture_tool_window.h"

#include "automation/auto_answer.h"
#include "automation/window_closing.h"
#include "automation/window_text.h"

namespace quarrix {

WindowHandle& CaptureToolWindow() {
    static WindowHandle window = 0;
    return window;
}

void EndCaptureTool(WindowHandle window) {
    // Only the tool's own dialogs are answered: asked before the window goes, while its process
    // is still known.
    const qint64 tool = windowSystemPort().processId(window);
    if (!RequestWindowClose(window))
        return;
    AutoAnswer(QStringLiteral("1000"), QStringLiteral("0"), kCautionAnswerRule, QStringLiteral("Y"),
               tool);
    if (!WindowClassName(window).isEmpty())
        ForceQuitWindow(window);
}

void CloseCaptureTool() {
    WindowHandle& window = CaptureToolWindow();
    if (window == 0)
        return;
    // Forgotten first, so the capture that notices the closing does not end it a second time.
    const WindowHandle tool = window;
    window = 0;
    EndCaptureTool(tool);
}

} // namespace quarrix
