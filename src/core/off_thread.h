#pragma once
// Blocking file-system calls away from the window's thread. A write with its fsync, or an open on a
// busy disk, can take tens of milliseconds; the window keeps running events meanwhile.
#include <functional>

namespace quarrix {

// Runs `work` on a thread of its own and lets pending events run until it has returned. `work` must
// touch nothing the window's thread uses while it waits: it gets its inputs by value. The caller
// keeps the events it lets run from starting the same work again (a run holds the busy state).
void RunOffThread(const std::function<void()>& work);

// Hands `work` to one background thread that does what it is given in that order, and returns at
// once: the end of a run (closing files, the last log entry) need not hold the window. The same
// rule on inputs holds; `work` is also destroyed on that thread.
void RunInBackground(std::function<void()> work);

// Waits, letting pending events run, until everything handed over so far is done. Whatever reads
// what background work writes asks this first, and the program before it ends.
void FinishBackgroundWork();

} // namespace quarrix
