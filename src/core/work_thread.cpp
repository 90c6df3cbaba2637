#include "core/work_thread.h"

#include <utility>

namespace quarrix {

WorkThread::~WorkThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void WorkThread::push(std::function<void()> work) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        if (!worker_.joinable())
            worker_ = std::thread([this] { serve(); });
        queue_.push_back(std::move(work));
        ++given_;
        wake = sleeping_;
    }
    if (wake)
        wake_.notify_one();
}

std::uint64_t WorkThread::given() {
    const std::lock_guard lock(mutex_);
    return given_;
}

bool WorkThread::doneUpTo(std::uint64_t count, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, wait, [&] { return finished_ >= count; });
}

void WorkThread::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty()) {
            // Ending still does what was given: the program must not end with it undone.
            if (stopping_)
                return;
            sleeping_ = true;
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            sleeping_ = false;
            continue;
        }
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

} // namespace quarrix
