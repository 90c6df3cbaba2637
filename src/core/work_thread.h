#pragma once
// A thread of its own that does the work it is given in that order. It starts with the first work
// and is woken only when it sleeps, so work handed over while it is busy costs the giver no
// wake-up. When it ends, it still does all that was given.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quarrix {

class WorkThread {
public:
    WorkThread() = default;
    ~WorkThread();
    WorkThread(const WorkThread&) = delete;
    WorkThread& operator=(const WorkThread&) = delete;

    // `work` is also destroyed on the thread.
    void push(std::function<void()> work);

    // How much has been given so far, and whether that much is done within the wait.
    std::uint64_t given();
    bool doneUpTo(std::uint64_t count, std::chrono::milliseconds wait);

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> queue_;
    std::uint64_t given_ = 0;
    std::uint64_t finished_ = 0;
    bool sleeping_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace quarrix
