#include "files/file_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quarrix {
namespace {

// Work runs in the order it was handed over, on a thread of its own; drain() and waitFor() return
// only once it has run, and work left at the end is done before the worker goes.
TEST(FileWorkerTest, WorkRunsInOrderOffTheCallersThreadAndIsWaitedFor) {
    std::vector<int> order;
    std::atomic<int> offThread{0};
    const std::thread::id caller = std::this_thread::get_id();
    {
        FileWorker worker;
        for (int i = 0; i < 100; ++i)
            worker.post(
                [&, i] {
                    order.push_back(i);
                    if (std::this_thread::get_id() != caller)
                        ++offThread;
                },
                // Past the bytes that may wait at once the caller waits instead of failing.
                1 << 20);
        worker.drain();
        EXPECT_EQ(order.size(), 100u);
        std::atomic<bool> last{false};
        worker.post([&] { last = true; });
        worker.waitFor([&] { return last.load(); });
        EXPECT_TRUE(last);
        for (int i = 0; i < 50; ++i)
            worker.post([&, i] { order.push_back(100 + i); });
    }
    ASSERT_EQ(order.size(), 150u);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    EXPECT_EQ(offThread, 100);
}

// The worker stays awake for a moment after its queue ran dry and is woken only when it sleeps:
// work handed over just as it goes to sleep is never left waiting. Pauses on both sides of that
// moment; each burst must be done without anyone waiting for it (a lost wake-up leaves it undone).
TEST(FileWorkerTest, BurstsAfterPausesOfAnyLengthAreAllDone) {
    FileWorker worker;
    std::atomic<int> done{0};
    int posted = 0;
    for (const int pauseMicroseconds : {0, 10, 45, 55, 120, 1000}) {
        for (int burst = 0; burst < 150; ++burst) {
            std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds));
            for (int i = 0; i <= burst % 3; ++i, ++posted)
                worker.post([&] { ++done; }, 16);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (done.load() < posted && std::chrono::steady_clock::now() < giveUp)
                std::this_thread::yield();
            ASSERT_EQ(done.load(), posted)
                << "pause " << pauseMicroseconds << " µs, burst " << burst;
        }
    }
    worker.drain();
    EXPECT_EQ(done.load(), posted);
}

} // namespace
} // namespace quarrix
