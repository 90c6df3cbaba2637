#pragma once
// SIGTERM, SIGINT and SIGHUP (a service being stopped, Ctrl+C, a closed terminal) reach the program
// as an ordinary event, so it can end through its own closing sequence instead of dying with its
// settings unwritten.
#include <functional>

class QObject;

namespace quarrix {

// From now on each such signal runs `handler` with its number on the event loop. `owner` keeps the
// notifier.
bool OnTerminationSignal(QObject* owner, std::function<void(int signal)> handler);

} // namespace quarrix
