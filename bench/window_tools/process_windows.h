/*
 * Goes through the root window's direct children and keeps those whose process property equals the
 * pid and whose map state is viewable, in the server's stacking order, bottom first. Nothing is
 * cached, so a caller waiting for a window asks again. Each child costs its own requests to the
 * server, so a window can vanish between them.
 */
#pragma once
// The top-level windows of a process on the X display, by their _NET_WM_PID.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

inline std::optional<long> windowPid(Display* display, Window window, Atom pidAtom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        data == nullptr)
        return std::nullopt;
    std::optional<long> pid;
    // Xlib returns format 32 items as C longs, even where a long has 64 bits, hence the cast.
    if (format == 32 && count == 1)
        pid = long(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    return pid;
}

inline bool viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The process's top-level windows that are on the screen now.
inline std::vector<Window> mappedWindowsOf(Display* display, long pid) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        // A window without the property gives nullopt, which equals no pid, so it is passed over.
        if (windowPid(display, children[i], pidAtom) == pid && viewable(display, children[i]))
            found.push_back(children[i]);
    }
    if (children != nullptr)
        XFree(children);
    return found;
}
