#include "core/off_thread.h"

#include "support/scripted_ports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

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

// Background work returns at once and is done in the order given, on another thread, and
// destroyed there; the finish waits for all of it with the window running events.
TEST(RunInBackgroundTest, WorkIsDoneInOrderElsewhereAndTheFinishWaitsForAll) {
    test::CountingYield yields;
    std::atomic<bool> release = false;
    std::vector<int> order;
    std::thread::id workThread;
    std::thread::id destroyedOn;
    struct NotesItsEnd {
        std::thread::id* where = nullptr;
        ~NotesItsEnd() {
            if (where)
                *where = std::this_thread::get_id();
        }
    };
    RunInBackground([&] {
        workThread = std::this_thread::get_id();
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!release && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        order.push_back(1);
    });
    for (int i = 2; i <= 50; ++i) {
        auto end = std::make_shared<NotesItsEnd>();
        if (i == 50)
            end->where = &destroyedOn;
        RunInBackground([&order, i, end] { order.push_back(i); });
    }
    // Handing over did not wait for the first piece, which waits for this.
    EXPECT_TRUE(order.empty());
    yields.onYield = [&release](int) { release = true; };
    FinishBackgroundWork();
    std::vector<int> expected(50);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(order, expected);
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(destroyedOn, workThread);
    EXPECT_GT(yields.count, 0);
    // Nothing left: the next finish returns without waiting.
    FinishBackgroundWork();
}

} // namespace
} // namespace quarrix
