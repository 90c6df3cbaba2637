// How long a program's window goes without running its events: finds the top-level window of a
// process on the X display, sends it _NET_WM_PING every few milliseconds and times each pong. The
// toolkit answers a ping from its event loop, so the delay of a pong is the time until the window's
// thread next ran events. Runs until the process ends (or --max-seconds) and prints one line:
//   pings 812, answered 812, worst 31.2 ms, p50 0.4 ms, p99 12.0 ms, p99.9 29.8 ms
// Usage: window_ping --pid PID [--interval-ms 20] [--max-seconds 3600]
// Build: g++ -std=c++20 -O2 window_ping.cpp -lX11 (bench/whole_program builds it).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "../window_tools/number_options.h"
#include "../window_tools/process_alive.h"
#include "../window_tools/process_windows.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    long pid = 0;
    long intervalMs = 20;
    long maxSeconds = 3600;
};

std::optional<Options> parse(int argc, char** argv) {
    Options options;
    if (!parseNumberOptions(argc, argv,
                            {{"--pid", &options.pid},
                             {"--interval-ms", &options.intervalMs},
                             {"--max-seconds", &options.maxSeconds}}) ||
        options.pid <= 0 || options.intervalMs <= 0 || options.maxSeconds <= 0)
        return std::nullopt;
    return options;
}

bool takesPings(Display* display, Window window, Atom pingAtom) {
    Atom* protocols = nullptr;
    int count = 0;
    if (!XGetWMProtocols(display, window, &protocols, &count))
        return false;
    const bool found = std::find(protocols, protocols + count, pingAtom) != protocols + count;
    XFree(protocols);
    return found;
}

// The process's mapped top-level window that answers pings; 0 while it has none.
Window findWindow(Display* display, long pid, bool& withoutPing) {
    const Atom pingAtom = XInternAtom(display, "_NET_WM_PING", False);
    for (const Window window : mappedWindowsOf(display, pid)) {
        if (takesPings(display, window, pingAtom))
            return window;
        withoutPing = true;
    }
    return 0;
}

double percentile(std::vector<double> sorted, double share) {
    if (sorted.empty())
        return 0;
    const size_t index = std::min(sorted.size() - 1, size_t(share * double(sorted.size())));
    return sorted[index];
}

int ignoreErrors(Display*, XErrorEvent*) {
    return 0; // the window may go away between two pings
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: window_ping --pid PID [--interval-ms MS] [--max-seconds S]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_ping: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    // Pongs go to the root window, to those that watch its structure (Qt's mask) or its
    // substructure (the mask EWMH names); the latter also tells when the window goes.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom pingAtom = XInternAtom(display, "_NET_WM_PING", False);
    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = started + std::chrono::seconds(options->maxSeconds);

    Window window = 0;
    bool withoutPing = false;
    while (window == 0 && Clock::now() < deadline && processAlive(options->pid)) {
        window = findWindow(display, options->pid, withoutPing);
        if (window == 0)
            poll(nullptr, 0, 10);
    }
    if (window == 0) {
        std::printf("no window answering _NET_WM_PING%s\n",
                    withoutPing ? " (the window lacks it in WM_PROTOCOLS)" : "");
        return 1;
    }

    std::vector<Clock::time_point> sentAt;
    std::vector<double> delays; // ms, by ping number; negative while unanswered
    const auto interval = std::chrono::milliseconds(options->intervalMs);
    Clock::time_point nextPing = Clock::now();
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (Clock::now() < deadline && processAlive(options->pid)) {
        const Clock::time_point now = Clock::now();
        if (now >= nextPing) {
            XEvent ping{};
            ping.xclient.type = ClientMessage;
            ping.xclient.window = window;
            ping.xclient.message_type = protocolsAtom;
            ping.xclient.format = 32;
            ping.xclient.data.l[0] = long(pingAtom);
            ping.xclient.data.l[1] = long(sentAt.size()); // the timestamp comes back as it went
            ping.xclient.data.l[2] = long(window);
            XSendEvent(display, window, False, NoEventMask, &ping);
            XFlush(display);
            sentAt.push_back(now);
            delays.push_back(-1);
            nextPing += interval;
        }
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // A window taken off the screen has no one to wait for it.
            if ((event.type == DestroyNotify && event.xdestroywindow.window == window) ||
                (event.type == UnmapNotify && event.xunmap.window == window))
                goto done;
            if (event.type != ClientMessage || event.xclient.message_type != protocolsAtom ||
                Atom(event.xclient.data.l[0]) != pingAtom)
                continue;
            const auto number = size_t(event.xclient.data.l[1]);
            if (number < delays.size() && delays[number] < 0)
                delays[number] =
                    std::chrono::duration<double, std::milli>(Clock::now() - sentAt[number])
                        .count();
        }
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(nextPing - Clock::now());
        poll(&connection, 1, int(std::clamp<long>(wait.count(), 0, options->intervalMs)));
    }
done:
    // A ping still unanswered when the window went away waited at least until then; the last
    // one sent may simply have had no time.
    const Clock::time_point end = Clock::now();
    size_t answered = 0;
    std::vector<double> all;
    for (size_t i = 0; i < delays.size(); ++i) {
        if (delays[i] >= 0) {
            ++answered;
            all.push_back(delays[i]);
        } else if (i + 1 < delays.size()) {
            all.push_back(std::chrono::duration<double, std::milli>(end - sentAt[i]).count());
        }
    }
    std::sort(all.begin(), all.end());
    std::printf("pings %zu, answered %zu, worst %.1f ms, p50 %.1f ms, p99 %.1f ms, p99.9 %.1f ms\n",
                delays.size(), answered, all.empty() ? 0.0 : all.back(), percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 0.999));
    XCloseDisplay(display);
    return 0;
}
