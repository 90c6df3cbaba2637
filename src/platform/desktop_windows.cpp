#include "platform/desktop_windows.h"

#include "core/yield_port.h"
#include "platform/xdg_desktop.h"

#include <csignal>
#include <sys/types.h>

namespace quarrix {
namespace {

// X11 ids use 29 bits; controls live above them and stay positive.
constexpr WindowHandle kControlBit = 0x40000000;
// How long an ended program may take over its SIGTERM before it gets SIGKILL.
constexpr int kTermWaitMs = 1000;
// 1000 ms in steps of 50 ms makes at most 20 rounds of waiting in endProcess.
constexpr int kTermPollMs = 50;

} // namespace

DesktopWindowSystem::~DesktopWindowSystem() {
    for (const Control& control : std::as_const(controls_))
        ReleaseAccessible(control.object);
}

bool DesktopWindowSystem::isControl(WindowHandle handle) {
    return (handle & kControlBit) != 0;
}

std::uint32_t DesktopWindowSystem::x11Window(WindowHandle handle) {
    // 0 stands for "no X11 window", so controls and handles that are not positive end up there.
    return handle > 0 && !isControl(handle) ? static_cast<std::uint32_t>(handle) : 0;
}

WindowHandle DesktopWindowSystem::handleOf(Accessible* object, std::uint32_t window) {
    if (!object)
        return 0;
    if (const auto it = handles_.constFind(object); it != handles_.constEnd()) {
        // The table already holds a reference to this object, so the one just handed in is surplus
        // and would leak.
        ReleaseAccessible(object);
        return *it;
    }
    // Counting starts at 1, so the first control gets 0x40000001. The stored reference keeps the
    // object alive, and with it the pointer that serves as key in handles_.
    const WindowHandle handle = kControlBit | nextControl_++;
    handles_.insert(object, handle);
    controls_.insert(handle, Control{object, window});
    return handle;
}

Accessible* DesktopWindowSystem::objectOf(WindowHandle control) const {
    // An unknown handle yields a default Control, hence nullptr. The caller must not release the
    // result.
    return controls_.value(control).object;
}

std::uint32_t DesktopWindowSystem::windowOf(WindowHandle handle) const {
    return isControl(handle) ? controls_.value(handle).window : x11Window(handle);
}

Accessible* DesktopWindowSystem::accessibleWindowOf(std::uint32_t window) {
    if (window == 0)
        return nullptr;
    // The X11 window is matched to its accessible frame by process, title and rectangle. The
    // caller has to release what comes back.
    return AccessibleWindowOf(x11_.processId(window), x11_.title(window), x11_.rectangle(window));
}

QList<WindowHandle> DesktopWindowSystem::topLevelWindows() {
    QList<WindowHandle> windows;
    for (const std::uint32_t window : x11_.topLevelWindows())
        windows.append(static_cast<WindowHandle>(window));
    return windows;
}

QList<WindowHandle> DesktopWindowSystem::descendants(WindowHandle window) {
    QList<WindowHandle> found;
    if (isControl(window)) {
        for (Accessible* object : AccessibleDescendants(objectOf(window)))
            found.append(handleOf(object, windowOf(window)));
        return found;
    }
    const std::uint32_t top = x11Window(window);
    Accessible* frame = accessibleWindowOf(top);
    for (Accessible* object : AccessibleDescendants(frame))
        found.append(handleOf(object, top));
    // The descendants carry references of their own, which handleOf has taken over, so the frame
    // can go now.
    ReleaseAccessible(frame);
    return found;
}

QString DesktopWindowSystem::className(WindowHandle window) {
    if (isControl(window))
        return readControl(window, AccessibleClassName);
    return x11_.className(x11Window(window));
}

QString DesktopWindowSystem::text(WindowHandle window) {
    if (isControl(window))
        return readControl(window, AccessibleText);
    return x11_.title(x11Window(window));
}

qint64 DesktopWindowSystem::processId(WindowHandle window) {
    return x11_.processId(windowOf(window));
}

bool DesktopWindowSystem::isVisible(WindowHandle window) {
    if (isControl(window))
        return readControl(window, AccessibleShowing);
    return x11_.isVisible(x11Window(window));
}

QRect DesktopWindowSystem::rectangle(WindowHandle window) {
    if (isControl(window))
        return readControl(window, AccessibleExtents);
    return x11_.rectangle(x11Window(window));
}

WindowHandle DesktopWindowSystem::parent(WindowHandle window) {
    if (!isControl(window))
        return 0;
    Accessible* object = objectOf(window);
    Accessible* parent = object ? AccessibleParent(object) : nullptr;
    if (!parent)
        return 0;
    // The accessible frame and the X11 window are the same thing to callers. Answering with the
    // X11 id ends the chain of parents at a handle that topLevelWindows also uses, and no control
    // number is spent on the frame.
    if (IsAccessibleWindow(parent)) {
        ReleaseAccessible(parent);
        return static_cast<WindowHandle>(windowOf(window));
    }
    return handleOf(parent, windowOf(window));
}

WindowHandle DesktopWindowSystem::owner(WindowHandle window) {
    return static_cast<WindowHandle>(x11_.transientFor(x11Window(window)));
}

WindowHandle DesktopWindowSystem::foregroundWindow() {
    return static_cast<WindowHandle>(x11_.activeWindow());
}

bool DesktopWindowSystem::activate(WindowHandle window) {
    // For a control, this activates the top-level window it sits in.
    return x11_.activate(windowOf(window));
}

WindowHandle DesktopWindowSystem::windowAt(QPoint point) {
    return static_cast<WindowHandle>(x11_.windowAt(point));
}

AccessibleObject DesktopWindowSystem::accessibleAt(QPoint point) {
    const std::uint32_t window = x11_.windowAt(point);
    Accessible* frame = accessibleWindowOf(window);
    Accessible* object = AccessibleAtPoint(frame, point);
    ReleaseAccessible(frame);
    // handleOf turns a missing object into 0 and otherwise takes over its reference.
    return handleOf(object, window);
}

QString DesktopWindowSystem::accessibleName(AccessibleObject object) {
    if (isControl(object))
        return readControl(object, AccessibleObjectName);
    return x11_.title(x11Window(object));
}

bool DesktopWindowSystem::setText(WindowHandle window, const QString& text) {
    if (isControl(window)) {
        Accessible* object = objectOf(window);
        return object && SetAccessibleText(object, text);
    }
    return x11_.setTitle(x11Window(window), text);
}

bool DesktopWindowSystem::press(WindowHandle control) {
    Accessible* object = isControl(control) ? objectOf(control) : nullptr;
    return object && PressAccessible(object);
}

bool DesktopWindowSystem::postClose(WindowHandle window) {
    // Only top-level windows can be asked to close; a control gives false.
    return !isControl(window) && x11_.requestClose(x11Window(window));
}

bool DesktopWindowSystem::endProcess(WindowHandle window) {
    const std::uint32_t top = windowOf(window);
    if (!x11_.exists(top))
        return false;
    return endProcessById(x11_.processId(top));
}

bool DesktopWindowSystem::endProcessById(qint64 pid) {
    // 0 or less would signal a whole process group.
    if (pid <= 0 || !IsProcessRunning(pid))
        return false;
    if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0)
        return false;
    for (int waited = 0; waited < kTermWaitMs && IsProcessRunning(pid); waited += kTermPollMs)
        yieldPort().yield(kTermPollMs);
    if (IsProcessRunning(pid))
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    return true;
}

bool DesktopWindowSystem::processRunning(qint64 processId) {
    return IsProcessRunning(processId);
}

qint64 DesktopWindowSystem::parentProcess(qint64 processId) {
    return ParentProcessOf(processId);
}

void installPlatformWindows() {
    // The port is given a bare pointer, so the object has to outlive this call; being static, it
    // lasts until the program exits.
    static DesktopWindowSystem windows;
    setWindowSystemPort(&windows);
}

} // namespace quarrix
