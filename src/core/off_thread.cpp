#include "core/off_thread.h"

#include "core/yield_port.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace quarrix {
namespace {

class BackgroundQueue {
public:
    ~BackgroundQueue() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    void push(std::function<void()> work) {
        {
            const std::lock_guard lock(mutex_);
            if (!worker_.joinable())
                worker_ = std::thread([this] { serve(); });
            queue_.push_back(std::move(work));
            ++given_;
        }
        wake_.notify_all();
    }

    // How much has been given so far, and whether that much is done.
    std::uint64_t given() {
        const std::lock_guard lock(mutex_);
        return given_;
    }
    bool doneUpTo(std::uint64_t count, std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        return done_.wait_for(lock, wait, [&] { return finished_ >= count; });
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // Stopping still does what was given: the program must not end with it undone.
            if (queue_.empty())
                return;
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            work();
            work = nullptr;
            lock.lock();
            ++finished_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> queue_;
    std::uint64_t given_ = 0;
    std::uint64_t finished_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

BackgroundQueue& backgroundQueue() {
    static BackgroundQueue queue;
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
    BackgroundQueue& queue = backgroundQueue();
    const std::uint64_t given = queue.given();
    while (!queue.doneUpTo(given, std::chrono::milliseconds(1)))
        yieldPort().yield(0);
}

} // namespace quarrix
