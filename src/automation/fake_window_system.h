#pragma once
// Windows and controls described in a few lines, for the tests of the automation and of what
// builds on it. Enumeration follows the order of adding; the first window added is also the
// top-most one under a point.
#include "core/window_system_port.h"

#include <QHash>
#include <QList>
#include <QString>

namespace quarrix {

struct FakeWindow {
    QString className = {};
    QString text = {}; // a window's title, a control's text
    qint64 processId = 0;
    QRect rect = {};
    bool visible = true;
    WindowHandle owner = 0;
    QString accessibleName = {};
    bool ignoresClose = false; // the close request leaves it open
};

class FakeWindowSystem final : public WindowSystemPort {
public:
    // Installs itself as the process-wide window system for its lifetime.
    FakeWindowSystem();
    ~FakeWindowSystem() override;

    WindowHandle addWindow(const FakeWindow& window);
    // A control inside a window or inside another control.
    WindowHandle addControl(WindowHandle parent, const FakeWindow& control);
    // The window and everything inside it disappear.
    void remove(WindowHandle window);
    FakeWindow& window(WindowHandle handle) { return windows_[handle]; }

    void setForeground(WindowHandle window) { foreground_ = window; }
    void setMousePosition(QPoint point) { mouse_ = point; }
    void setDisplay(bool present) { display_ = present; }
    // Processes run until they are ended or said to be gone.
    void setProcessGone(qint64 processId) { gone_.append(processId); }
    void setParentProcess(qint64 child, qint64 parent) { parentProcesses_.insert(child, parent); }

    QList<WindowHandle> pressed;
    QList<WindowHandle> closeRequests;
    QList<qint64> endedProcesses;

    bool hasDisplay() override { return display_; }
    QList<WindowHandle> topLevelWindows() override { return topLevel_; }
    QList<WindowHandle> descendants(WindowHandle window) override;
    QString className(WindowHandle window) override;
    QString text(WindowHandle window) override;
    qint64 processId(WindowHandle window) override;
    bool isVisible(WindowHandle window) override;
    QRect rectangle(WindowHandle window) override;
    WindowHandle parent(WindowHandle window) override { return parents_.value(window, 0); }
    WindowHandle owner(WindowHandle window) override;
    WindowHandle foregroundWindow() override { return foreground_; }
    bool activate(WindowHandle window) override;
    QPoint mousePosition() override { return mouse_; }
    WindowHandle windowAt(QPoint point) override;
    AccessibleObject accessibleAt(QPoint point) override;
    QString accessibleName(AccessibleObject object) override;
    bool setText(WindowHandle window, const QString& text) override;
    bool press(WindowHandle control) override;
    bool postClose(WindowHandle window) override;
    bool endProcess(WindowHandle window) override;
    bool endProcessById(qint64 processId) override;
    bool processRunning(qint64 processId) override;
    qint64 parentProcess(qint64 processId) override { return parentProcesses_.value(processId); }

private:
    WindowHandle add(WindowHandle parent, const FakeWindow& window);
    // The deepest control under the point inside `window`, else `window`.
    WindowHandle deepestAt(WindowHandle window, QPoint point);

    WindowHandle next_ = 1;
    QHash<WindowHandle, FakeWindow> windows_;
    QHash<WindowHandle, WindowHandle> parents_;
    QHash<WindowHandle, QList<WindowHandle>> children_;
    QList<WindowHandle> topLevel_;
    WindowHandle foreground_ = 0;
    QPoint mouse_;
    bool display_ = true;
    QList<qint64> gone_;
    QHash<qint64, qint64> parentProcesses_;
};

} // namespace quarrix
