#include "core/off_thread.h"

#include "core/work_thread.h"
#include "core/yield_port.h"

#include <chrono>
#include <future>
#include <utility>

namespace quarrix {
namespace {

WorkThread& backgroundQueue() {
    static WorkThread queue;
    return queue;
}

} // namespace

void RunOffThread(const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    // The wait ends as soon as the work does; events run at least every millisecond.
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        yieldPort().yield(0);
    done.get();
}

void RunInBackground(std::function<void()> work) {
    backgroundQueue().push(std::move(work));
}

void FinishBackgroundWork() {
    WorkThread& queue = backgroundQueue();
    const std::uint64_t given = queue.given();
    while (!queue.doneUpTo(given, std::chrono::milliseconds(1)))
        yieldPort().yield(0);
}

} // namespace quarrix
