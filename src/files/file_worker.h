#pragma once
// One thread that does file work in the order it is handed over, so the window's thread gives it
// the work and goes on with its events and transfers. Apart from the background queue of
// core/off_thread.h: the syncs of the work there would hold up the files of the next row, and
// a file's turn is waited for without running events.
#include <QByteArray>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace quarrix {

class FileWorker {
public:
    static FileWorker& shared();
    FileWorker();
    ~FileWorker(); // does what was handed over, then ends the thread
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    // Runs `work` on the worker after everything handed over before. `bytes`: the data it holds,
    // which counts against what may wait at once: past that the caller waits, as a disk slower
    // than the network makes it.
    void post(std::function<void()> work, qsizetype bytes = 0);
    // Waits until everything handed over so far has run.
    void drain();
    // Waits until `done` holds, asked again after each piece of work.
    void waitFor(const std::function<bool()>& done);

private:
    void run();
    void awaitBriefly(quint64 seen) const;

    std::mutex mutex_;
    std::condition_variable workCame_;
    std::condition_variable workDone_;
    std::deque<std::pair<std::function<void()>, qsizetype>> queue_;
    qsizetype queuedBytes_ = 0;
    // Changed under the mutex; read without it while the worker stays awake for a moment.
    std::atomic<quint64> posted_ = 0;
    quint64 done_ = 0;
    bool sleeping_ = false; // only then does a post wake the worker
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace quarrix
