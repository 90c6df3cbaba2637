#include "termination_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quarrix {
namespace {

// [0] is written by the signal handler, [1] read on the event loop.
int signalPipe[2] = {-1, -1};

void noteSignal(int number) {
    // Only async-signal-safe calls here; a full pipe already holds a pending wake-up.
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = saved;
}

} // namespace

bool OnTerminationSignal(QObject* owner, std::function<void(int signal)> handler) {
    if (signalPipe[0] < 0 &&
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [handler = std::move(handler)] {
        char bytes[16];
        int last = 0;
        for (ssize_t got; (got = ::read(signalPipe[1], bytes, sizeof bytes)) > 0;)
            last = bytes[got - 1];
        if (last > 0)
            handler(last);
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Blocking calls the signal interrupts carry on; the closing sequence runs from the loop.
    action.sa_flags = SA_RESTART;
    // SIGHUP: the terminal the program was started from closed.
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGHUP, &action, nullptr) == 0;
}

} // namespace quarrix
