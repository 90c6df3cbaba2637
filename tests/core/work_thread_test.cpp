// Work handed to a work thread is done in order, whether the thread sleeps or is busy when it
// comes, and its end still does all it was given.
#include "core/work_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace quarrix {
namespace {

TEST(WorkThreadTest, WorkComingWhileItSleepsOrIsBusyIsDoneInOrder) {
    std::vector<int> done;
    std::atomic<bool> release{false};
    {
        WorkThread thread;
        // The first work holds the thread busy while the rest queue up behind it.
        thread.push([&release] {
            for (int spin = 0; spin < 100000 && !release; ++spin)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
        });
        for (int n = 0; n < 1000; ++n)
            thread.push([&done, n] { done.push_back(n); });
        release = true;
        ASSERT_TRUE(thread.doneUpTo(thread.given(), std::chrono::seconds(60)));
        EXPECT_EQ(done.size(), 1000u);
        // Each of these may find the thread asleep.
        for (int n = 1000; n < 1200; ++n) {
            thread.push([&done, n] { done.push_back(n); });
            ASSERT_TRUE(thread.doneUpTo(thread.given(), std::chrono::seconds(60)));
        }
        // Given and not waited for: the end does them.
        for (int n = 1200; n < 1300; ++n)
            thread.push([&done, n] { done.push_back(n); });
    }
    ASSERT_EQ(done.size(), 1300u);
    for (int n = 0; n < 1300; ++n)
        ASSERT_EQ(done[size_t(n)], n);
}

} // namespace
} // namespace quarrix
