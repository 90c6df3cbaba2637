#pragma once
// The body of a web address written into a pipe by a thread of its own, for an outside program that
// reads the pipe and so never opens an address, a redirect or a file itself. Only http and https
// are followed, redirects included. The first bytes are held back until the caller has looked at
// them.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quarrix {

class PipeFeed {
public:
    enum class State { Starting, Ready, Failed };

    // Starts the request at once; `headBytes` is how much is held back for a look.
    PipeFeed(const QString& url, qsizetype headBytes);
    ~PipeFeed(); // stops the thread and closes both ends
    PipeFeed(const PipeFeed&) = delete;
    PipeFeed& operator=(const PipeFeed&) = delete;

    // Ready once `headBytes` have arrived or a shorter body has ended with status 200.
    State state() const;
    // Valid once the state is not Starting.
    QByteArray head() const;
    QString finalUrl() const;
    int status() const;
    QString failure() const; // why the state is Failed

    // The end the reader is given; -1 when the pipe could not be made.
    int readEnd() const { return readEnd_; }
    // Lets the held bytes and the rest of the body go into the pipe; the write end is closed when
    // the body ends, so the reader sees the end of the stream.
    void release();
    // Our copy of the read end is closed once the reader has its own.
    void closeReadEnd();
    // Ends the transfer and closes the pipe.
    void stop();

private:
    void run();
    bool deliver(const char* data, size_t size);
    bool writeAll(const char* data, size_t size);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static int onProgress(void* self, long long, long long, long long, long long);

    void* easy_ = nullptr; // the transfer's handle, used by its own thread only
    QByteArray url_;
    QString caFile_;
    qsizetype headBytes_;
    int readEnd_ = -1;
    int writeEnd_ = -1;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Starting;
    QByteArray head_;
    QString finalUrl_;
    QString failure_;
    int status_ = 0;
    bool released_ = false;
    bool headWritten_ = false;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace quarrix
