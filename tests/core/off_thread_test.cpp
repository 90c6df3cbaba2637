#include "core/off_thread.h"

#include "support/scripted_ports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quarrix {
namespace {

// The work cannot end before the window's thread has run events: a wait that blocked the window
// would leave it waiting until its bound.
TEST(RunOffThreadTest, TheWindowRunsEventsUntilTheWorkHasReturned) {
    test::CountingYield yields;
    std::atomic<bool> eventsRan = false;
    yields.onYield = [&eventsRan](int) { eventsRan = true; };
    bool sawEvents = false;
    bool finished = false;
    std::thread::id workThread;
    RunOffThread([&] {
        workThread = std::this_thread::get_id();
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!eventsRan && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawEvents = eventsRan;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        finished = true;
    });
    EXPECT_TRUE(sawEvents);
    EXPECT_TRUE(finished);
    EXPECT_NE(workThread, std::this_thread::get_id());
    // Nothing sleeps on top of the work: the wait ends when the work does.
    EXPECT_EQ(yields.totalSleepMs, 0);
}

} // namespace
} // namespace quarrix
