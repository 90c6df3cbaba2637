#include "core/off_thread.h"

#include "core/yield_port.h"

#include <chrono>
#include <future>

namespace quarrix {

void RunOffThread(const std::function<void()>& work) {
    std::future<void> done = std::async(std::launch::async, work);
    // The wait ends as soon as the work does; events run at least every millisecond.
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        yieldPort().yield(0);
    done.get();
}

} // namespace quarrix
