/*
 * Keeps described windows as a tree in hash tables and answers the window system port from it, so
 * callers of windowSystemPort() work on that tree. A handle without an entry in parents_ counts as
 * top-level. Looking up an unknown handle yields the values of a default FakeWindow, while acting
 * on one returns false. Presses, close requests and ended processes are logged in the public
 * lists; the latter two can also take windows out of the tree.
 */
#include "automation/fake_window_system.h"

namespace quarrix {

FakeWindowSystem::FakeWindowSystem() {
    setWindowSystemPort(this);
}

FakeWindowSystem::~FakeWindowSystem() {
    // Clears the port whichever instance installed it last, so the lifetimes of two instances must
    // not overlap.
    setWindowSystemPort(nullptr);
}

WindowHandle FakeWindowSystem::add(WindowHandle parent, const FakeWindow& window) {
    // Counting starts at 1 and a number is not given out again, so 0 can mean "none" and a removed
    // handle stays unknown.
    const WindowHandle handle = next_++;
    windows_.insert(handle, window);
    if (parent == 0) {
        topLevel_.append(handle);
    } else {
        parents_.insert(handle, parent);
        children_[parent].append(handle);
    }
    return handle;
}

WindowHandle FakeWindowSystem::addWindow(const FakeWindow& window) {
    return add(0, window);
}

WindowHandle FakeWindowSystem::addControl(WindowHandle parent, const FakeWindow& control) {
    FakeWindow inside = control;
    // A control described without a process belongs to its parent's, which keeps searches limited
    // to one process working on nested controls too.
    if (inside.processId == 0)
        inside.processId = processId(parent);
    return add(parent, inside);
}

void FakeWindowSystem::remove(WindowHandle window) {
    // take() detaches the list first: each child's removal edits children_[parent], which must not
    // be the list being walked.
    for (const WindowHandle child : children_.take(window))
        remove(child);
    windows_.remove(window);
    topLevel_.removeAll(window);
    if (const WindowHandle parent = parents_.take(window))
        children_[parent].removeAll(window);
    if (foreground_ == window)
        foreground_ = 0;
}

QList<WindowHandle> FakeWindowSystem::descendants(WindowHandle window) {
    QList<WindowHandle> all;
    for (const WindowHandle child : children_.value(window)) {
        // Depth first: a control is followed by its own contents before its next sibling.
        all.append(child);
        all.append(descendants(child));
    }
    return all;
}

QString FakeWindowSystem::className(WindowHandle window) {
    return windows_.value(window).className;
}

QString FakeWindowSystem::text(WindowHandle window) {
    return windows_.value(window).text;
}

qint64 FakeWindowSystem::processId(WindowHandle window) {
    return windows_.value(window).processId;
}

bool FakeWindowSystem::isVisible(WindowHandle window) {
    // The contains() test is needed because a default FakeWindow is visible.
    return windows_.contains(window) && windows_.value(window).visible;
}

QRect FakeWindowSystem::rectangle(WindowHandle window) {
    return windows_.value(window).rect;
}

WindowHandle FakeWindowSystem::owner(WindowHandle window) {
    return windows_.value(window).owner;
}

bool FakeWindowSystem::activate(WindowHandle window) {
    if (!windows_.contains(window))
        return false;
    foreground_ = window;
    return true;
}

WindowHandle FakeWindowSystem::windowAt(QPoint point) {
    for (const WindowHandle window : topLevel_) {
        if (isVisible(window) && rectangle(window).contains(point))
            return window;
    }
    return 0;
}

WindowHandle FakeWindowSystem::deepestAt(WindowHandle window, QPoint point) {
    for (const WindowHandle child : children_.value(window)) {
        // Only rectangles count here, not visibility; the first added of overlapping siblings
        // wins.
        if (rectangle(child).contains(point))
            return deepestAt(child, point);
    }
    return window;
}

AccessibleObject FakeWindowSystem::accessibleAt(QPoint point) {
    const WindowHandle window = windowAt(point);
    // The object is simply the control's handle, so accessibleName() can look it up in windows_.
    return window == 0 ? 0 : deepestAt(window, point);
}

QString FakeWindowSystem::accessibleName(AccessibleObject object) {
    return windows_.value(object).accessibleName;
}

bool FakeWindowSystem::setText(WindowHandle window, const QString& text) {
    if (!windows_.contains(window))
        return false;
    windows_[window].text = text;
    return true;
}

bool FakeWindowSystem::press(WindowHandle control) {
    if (!windows_.contains(control))
        return false;
    pressed.append(control);
    return true;
}

bool FakeWindowSystem::postClose(WindowHandle window) {
    if (!windows_.contains(window))
        return false;
    // Logged and answered with true even when the window ignores it: true means asked, not closed.
    closeRequests.append(window);
    if (!windows_.value(window).ignoresClose)
        remove(window);
    return true;
}

bool FakeWindowSystem::endProcess(WindowHandle window) {
    return endProcessById(processId(window));
}

bool FakeWindowSystem::endProcessById(qint64 process) {
    // 0 marks windows described without a process; they must not all vanish together.
    if (process <= 0)
        return false;
    endedProcesses.append(process);
    // A copy of the keys, since remove() changes windows_ during the loop.
    const QList<WindowHandle> all = windows_.keys();
    for (const WindowHandle each : all) {
        // A control that went with its window has lost its parents_ entry and would pass for
        // top-level, hence contains() first.
        if (windows_.contains(each) && parents_.value(each, 0) == 0 &&
            windows_.value(each).processId == process)
            remove(each);
    }
    return true;
}

bool FakeWindowSystem::processRunning(qint64 processId) {
    return processId > 0 && !gone_.contains(processId) && !endedProcesses.contains(processId);
}

} // namespace quarrix
