#pragma once
// Blocking file-system calls away from the window's thread. A write with its fsync, or an open on a
// busy disk, can take tens of milliseconds; the window keeps running events meanwhile.
#include <functional>

namespace quarrix {

// Runs `work` on a thread of its own and lets pending events run until it has returned. `work` must
// touch nothing the window's thread uses while it waits: it gets its inputs by value. The caller
// keeps the events it lets run from starting the same work again (a run holds the busy state).
void RunOffThread(const std::function<void()>& work);

} // namespace quarrix
