// Closing the main window during a capture asks the capture tool's window to close.
#include "automation/fake_window_system.h"
#include "automation/window_search.h"
#include "capture/capture_tool_window.h"
#include "main_window_fixture.h"

namespace quarrix {
namespace {

using ClosingCaptureToolTest = test::MainWindowTest;

// The tool's handle is stored through the reference that CaptureToolWindow() returns. Closing the
// main window must send that handle one close request, set the stored value back to 0 and still
// end the program once. The second window shows that a window other than the stored one is left
// alone.
TEST_F(ClosingCaptureToolTest, TheToolWindowGetsACloseRequestAndIsForgotten) {
    FakeWindowSystem windows;
    const WindowHandle tool = windows.addWindow({.className = "Qt5QWindowIcon",
                                                 .text = "VLC",
                                                 .processId = 99,
                                                 .rect = QRect(0, 0, 200, 100)});
    const WindowHandle bystander = windows.addWindow(
        {.className = "Other", .text = "他", .processId = 98, .rect = QRect(0, 0, 200, 100)});
    CaptureToolWindow() = tool;
    window->close();
    EXPECT_EQ(windows.closeRequests, WindowList{tool});
    EXPECT_EQ(CaptureToolWindow(), 0);
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(windows.isVisible(bystander));
}

// With no handle stored, the close sends no request, not even to the unrelated window, and the
// program still ends once.
TEST_F(ClosingCaptureToolTest, WithoutACaptureNothingIsAsked) {
    FakeWindowSystem windows;
    windows.addWindow(
        {.className = "Other", .text = "他", .processId = 98, .rect = QRect(0, 0, 9, 9)});
    window->close();
    EXPECT_TRUE(windows.closeRequests.isEmpty());
    EXPECT_EQ(programEnds, 1);
}

} // namespace
} // namespace quarrix
