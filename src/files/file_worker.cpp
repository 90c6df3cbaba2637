#include "files/file_worker.h"

namespace quarrix {
namespace {

// What writes may hold at once before the one who hands them over waits.
constexpr qsizetype kQueuedBytesAtMost = 4 << 20;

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
    ++posted_;
    lock.unlock();
    workCame_.notify_one();
}

void FileWorker::drain() {
    std::unique_lock lock(mutex_);
    const quint64 target = posted_;
    workDone_.wait(lock, [&] { return done_ >= target; });
}

void FileWorker::waitFor(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    workDone_.wait(lock, done);
}

void FileWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workCame_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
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
