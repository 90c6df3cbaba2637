// How long Cancel takes to stop a run: finds the Cancel button of a process's window through the
// accessibility bus, waits until it has shown for --after-ms, clicks it through XTEST as a mouse
// would, and times how long until the button is gone again: the window answers that it no longer
// shows, or the window itself has left the screen (a run that ends the program closes it). Prints
// one line:
//   pressed 3.00 s after Cancel showed; stopped 12.3 ms after the click; the program ended 0.41 s
//   after the click
// Usage: window_cancel --pid PID [--after-ms 3000] [--max-seconds 600]
// Needs the session bus and the accessibility bus of the program's display, and the program's
// toolkit to expose its controls (QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
// Build: g++ -std=c++20 -O2 window_cancel.cpp $(pkg-config --cflags --libs atspi-2 gobject-2.0 xtst
// x11) (bench/whole_program builds it).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <atspi/atspi.h>

#include "../window_tools/number_options.h"
#include "../window_tools/process_alive.h"
#include "../window_tools/process_windows.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The caption the button has while a run works, and the one it takes once pressed.
const char* const kCaptions[] = {"キャンセル", "キャンセル処理中"};
// A list of 200,000 rows has as many children: the walk never goes into lists and tables.
constexpr int kMaxNodes = 4000;
constexpr int kPollMs = 2;

struct Options {
    long pid = 0;
    long afterMs = 3000;
    long maxSeconds = 600;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    if (!parseNumberOptions(argc, argv,
                            {{"--pid", &options.pid},
                             {"--after-ms", &options.afterMs},
                             {"--max-seconds", &options.maxSeconds}}) ||
        options.pid <= 0 || options.afterMs < 0 || options.maxSeconds <= 0)
        return std::nullopt;
    return options;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool skipsChildren(AtspiRole role) {
    return role == ATSPI_ROLE_TABLE || role == ATSPI_ROLE_TREE_TABLE || role == ATSPI_ROLE_LIST ||
           role == ATSPI_ROLE_TREE || role == ATSPI_ROLE_LIST_BOX || role == ATSPI_ROLE_TABLE_CELL;
}

bool isCancel(AtspiAccessible* object) {
    GError* error = nullptr;
    gchar* name = atspi_accessible_get_name(object, &error);
    if (error != nullptr)
        g_error_free(error);
    bool match = false;
    for (const char* caption : kCaptions)
        match = match || (name != nullptr && std::strcmp(name, caption) == 0);
    g_free(name);
    return match;
}

bool showing(AtspiAccessible* object) {
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    if (states == nullptr)
        return false;
    const bool shown = atspi_state_set_contains(states, ATSPI_STATE_SHOWING) &&
                       atspi_state_set_contains(states, ATSPI_STATE_VISIBLE);
    g_object_unref(states);
    return shown;
}

// The Cancel push button below `object`; a new reference, or null.
AtspiAccessible* findCancel(AtspiAccessible* object, int& budget) {
    if (--budget < 0)
        return nullptr;
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(object, &error);
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    if (role == ATSPI_ROLE_PUSH_BUTTON && isCancel(object))
        return static_cast<AtspiAccessible*>(g_object_ref(object));
    if (skipsChildren(role))
        return nullptr;
    const int count = atspi_accessible_get_child_count(object, &error);
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    for (int i = 0; i < count && budget >= 0; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, &error);
        if (error != nullptr) {
            g_error_free(error);
            error = nullptr;
        }
        if (child == nullptr)
            continue;
        AtspiAccessible* found = findCancel(child, budget);
        g_object_unref(child);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

AtspiAccessible* cancelOf(long pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    AtspiAccessible* found = nullptr;
    const int count = atspi_accessible_get_child_count(desktop, nullptr);
    for (int i = 0; i < count && found == nullptr; ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (application == nullptr)
            continue;
        if (long(atspi_accessible_get_process_id(application, nullptr)) == pid) {
            int budget = kMaxNodes;
            found = findCancel(application, budget);
        }
        g_object_unref(application);
    }
    g_object_unref(desktop);
    return found;
}

// Watches the process's windows on a connection of its own and notes when the first of them
// leaves the screen. The accessibility questions cannot tell that: a program that closes stops
// answering them until it has exited.
class UnmapWatch {
public:
    explicit UnmapWatch(long pid) : display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr)
            return;
        for (const Window window : mappedWindowsOf(display_, pid))
            XSelectInput(display_, window, StructureNotifyMask);
        XFlush(display_);
        thread_ = std::thread([this] { watch(); });
    }
    ~UnmapWatch() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (display_ != nullptr)
            XCloseDisplay(display_);
    }
    UnmapWatch(const UnmapWatch&) = delete;
    UnmapWatch& operator=(const UnmapWatch&) = delete;

    std::optional<Clock::time_point> unmappedAt() const {
        const long long at = unmappedNs_;
        if (at < 0)
            return std::nullopt;
        return Clock::time_point(std::chrono::nanoseconds(at));
    }

private:
    void watch() {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == UnmapNotify || event.type == DestroyNotify) {
                    unmappedNs_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                      Clock::now().time_since_epoch())
                                      .count();
                    return;
                }
            }
            poll(&connection, 1, kPollMs);
        }
    }

    Display* display_;
    std::atomic<bool> stop_ = false;
    std::atomic<long long> unmappedNs_ = -1;
    std::thread thread_;
};

void click(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: window_cancel --pid PID [--after-ms MS] [--max-seconds S]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_cancel: no X display\n");
        return 1;
    }
    atspi_init();
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options->maxSeconds);

    // The button exists from the start; it shows once a run works.
    AtspiAccessible* cancel = nullptr;
    while (cancel == nullptr && Clock::now() < deadline && processAlive(options->pid)) {
        cancel = cancelOf(options->pid);
        if (cancel == nullptr)
            poll(nullptr, 0, 100);
    }
    if (cancel == nullptr) {
        std::printf("no Cancel button found on the accessibility bus\n");
        return 1;
    }
    while (!showing(cancel) && Clock::now() < deadline && processAlive(options->pid))
        poll(nullptr, 0, 20);
    const Clock::time_point shown = Clock::now();
    while (msSince(shown) < options->afterMs && processAlive(options->pid))
        poll(nullptr, 0, 20);
    AtspiComponent* component = atspi_accessible_get_component_iface(cancel);
    AtspiRect* extents =
        component != nullptr
            ? atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)
            : nullptr;
    if (extents == nullptr || extents->width <= 0 || !showing(cancel)) {
        std::printf("the run ended before Cancel could be pressed\n");
        return 1;
    }
    const double waited = msSince(shown) / 1000;
    const UnmapWatch unmap(options->pid);
    const Clock::time_point pressed = Clock::now();
    click(display, extents->x + extents->width / 2, extents->y + extents->height / 2);
    g_free(extents);
    // Each question is answered by the window's own thread: an answer saying the button has gone
    // comes once the run has stopped and the window runs events again.
    std::optional<double> stopped;
    while (Clock::now() < deadline && processAlive(options->pid)) {
        if (!showing(cancel)) {
            stopped = msSince(pressed);
            break;
        }
        poll(nullptr, 0, kPollMs);
    }
    if (const std::optional<Clock::time_point> at = unmap.unmappedAt()) {
        const double unmapped = std::chrono::duration<double, std::milli>(*at - pressed).count();
        if (!stopped || unmapped < *stopped)
            stopped = unmapped;
    }
    while (Clock::now() < deadline && processAlive(options->pid))
        poll(nullptr, 0, kPollMs);
    const double ended = msSince(pressed) / 1000;
    if (stopped)
        std::printf("pressed %.2f s after Cancel showed; stopped %.1f ms after the click; the "
                    "program ended %.2f s after the click\n",
                    waited, *stopped, ended);
    else
        std::printf("pressed %.2f s after Cancel showed; the program ended %.2f s after the click "
                    "with Cancel still shown\n",
                    waited, ended);
    g_object_unref(component);
    g_object_unref(cancel);
    XCloseDisplay(display);
    return stopped ? 0 : 1;
}
