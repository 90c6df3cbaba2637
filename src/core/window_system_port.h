#pragma once
// The windows of the desktop and the controls inside them, as the window automation sees them. The
// platform layer implements it over X11 and AT-SPI; tests describe their windows in a fake.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtGlobal>

namespace quarrix {

// A top-level window or a control inside one; 0 is none.
using WindowHandle = qint32;
// An object of the accessibility tree; 0 is none.
using AccessibleObject = qint32;

class WindowSystemPort {
public:
    virtual ~WindowSystemPort() = default;

    // Whether there is a display whose windows can be searched at all.
    virtual bool hasDisplay() = 0;

    // The top-level windows in the window system's enumeration order.
    virtual QList<WindowHandle> topLevelWindows() = 0;
    // The controls inside a window at any depth, parents before their children.
    virtual QList<WindowHandle> descendants(WindowHandle window) = 0;

    // "" when the window or control does not exist.
    virtual QString className(WindowHandle window) = 0;
    // A window's title, a control's text (the contents of an edit box).
    virtual QString text(WindowHandle window) = 0;
    // The process that owns the window; 0 when unknown.
    virtual qint64 processId(WindowHandle window) = 0;
    virtual bool isVisible(WindowHandle window) = 0;
    // In screen pixels.
    virtual QRect rectangle(WindowHandle window) = 0;
    // The window or control a control sits in; 0 for a top-level window.
    virtual WindowHandle parent(WindowHandle window) = 0;
    // The window a dialog belongs to; 0 when none.
    virtual WindowHandle owner(WindowHandle window) = 0;

    virtual WindowHandle foregroundWindow() = 0;
    // Raises the window and gives it the focus.
    virtual bool activate(WindowHandle window) = 0;
    virtual QPoint mousePosition() = 0;
    // The top-most window under a screen point; 0 when none.
    virtual WindowHandle windowAt(QPoint point) = 0;

    // The deepest accessibility object under a screen point.
    virtual AccessibleObject accessibleAt(QPoint point) = 0;
    virtual QString accessibleName(AccessibleObject object) = 0;

    // A window's title or a control's text (an edit box's contents).
    virtual bool setText(WindowHandle window, const QString& text) = 0;
    // The press (click) action of a button; returns once the program accepted it.
    virtual bool press(WindowHandle control) = 0;
    // Asks the window to close as its close box would; false when that could not be asked.
    virtual bool postClose(WindowHandle window) = 0;
    // Ends the process of the window; false when there is none to end.
    virtual bool endProcess(WindowHandle window) = 0;
    // Ends a process the program started, by its id; false when there is none to end.
    virtual bool endProcessById(qint64 processId) = 0;

    // Whether the process still runs; one that has ended (or cannot be seen) opens no window.
    virtual bool processRunning(qint64 processId) = 0;
    // The process that started it; 0 when unknown.
    virtual qint64 parentProcess(qint64 processId) = 0;
};

// Until the platform installs its window system there are no windows: every search is empty.
WindowSystemPort& windowSystemPort();
void setWindowSystemPort(WindowSystemPort* port);

} // namespace quarrix
