#include "files/file_worker.h"

#include <chrono>

namespace quarrix {
namespace {

// What writes may hold at once before the one who hands them over waits.
constexpr qsizetype kQueuedBytesAtMost = 4 << 20;
// How long the worker stays awake after its queue ran dry: a small file's steps come a few
// microseconds apart, and waking a sleeping thread for each cost the poster a system call.
constexpr auto kAwakeAfterWork = std::chrono::microseconds(50);

void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace

FileWorker& FileWorker::shared() {
    static FileWorker worker;
    return worker;
}

FileWorker::FileWorker() {
    thread_ = std::thread([this] { run(); });
}

FileWorker::~FileWorker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workCame_.notify_one();
    thread_.join();
}

void FileWorker::post(std::function<void()> work, qsizetype bytes) {
    std::unique_lock lock(mutex_);
    workDone_.wait(lock,
                   [&] { return queuedBytes_ + bytes <= kQueuedBytesAtMost || queue_.empty(); });
    queue_.emplace_back(std::move(work), bytes);
    queuedBytes_ += bytes;
    posted_.fetch_add(1, std::memory_order_relaxed);
    const bool wake = sleeping_;
    lock.unlock();
    if (wake)
        workCame_.notify_one();
}

void FileWorker::drain() {
    std::unique_lock lock(mutex_);
    const quint64 target = posted_.load(std::memory_order_relaxed);
    workDone_.wait(lock, [&] { return done_ >= target; });
}

void FileWorker::waitFor(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    workDone_.wait(lock, done);
}

void FileWorker::awaitBriefly(quint64 seen) const {
    const auto until = std::chrono::steady_clock::now() + kAwakeAfterWork;
    while (posted_.load(std::memory_order_relaxed) == seen &&
           std::chrono::steady_clock::now() < until)
        pauseBriefly();
}

void FileWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty() && !stopping_) {
            const quint64 seen = posted_.load(std::memory_order_relaxed);
            lock.unlock();
            awaitBriefly(seen);
            lock.lock();
        }
        // Set and cleared under the mutex, so a post either finds work taken or wakes the worker.
        if (queue_.empty() && !stopping_) {
            sleeping_ = true;
            workCame_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            sleeping_ = false;
        }
        if (queue_.empty())
            return;
        auto [work, bytes] = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
        queuedBytes_ -= bytes;
        ++done_;
        workDone_.notify_all();
    }
}

} // namespace quarrix
