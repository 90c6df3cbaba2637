/*
 * Fetches a URL with libcurl on a worker thread and passes the body into a pipe in two phases. The
 * constructor starts the thread; run() performs the transfer, and libcurl hands each piece of body
 * through onBody() to deliver(). Pieces collect in head_ until enough have come, then the thread
 * sleeps until release() or stop(). After a release the head is written once and later pieces
 * follow directly. The mutex is let go before any pipe write, so that stop() can get in while the
 * pipe is full.
 */
#include "net/pipe_feed.h"

#include "net/http_request.h"
#include "net/http_session.h"
#include "net/net_limits.h"

#include <curl/curl.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace quarrix {
namespace {

// Longest sleep on a full pipe before writeAll() looks at stopping_ again, and so roughly the
// delay stop() can meet there.
constexpr int kWritePollMs = 100;

// Leaves -1 behind, so a second call on the same member does nothing; run() and stop() both close
// writeEnd_ this way.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

PipeFeed::PipeFeed(const QString& url, qsizetype headBytes)
    : url_(RequestUrlBytes(url)), caFile_(sharedHttpSession().trustedCaFile),
      headBytes_(headBytes) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        // No thread is started on this path: the state stays Failed and stop() finds nothing to
        // join.
        state_ = State::Failed;
        failure_ = QString::fromLocal8Bit(strerror(errno));
        return;
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    // Writes wait in poll(), where a stop is noticed, never inside write().
    ::fcntl(writeEnd_, F_SETFL, ::fcntl(writeEnd_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { run(); });
}

PipeFeed::~PipeFeed() {
    stop();
}

PipeFeed::State PipeFeed::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

QByteArray PipeFeed::head() const {
    const std::lock_guard lock(mutex_);
    return head_;
}

QString PipeFeed::finalUrl() const {
    const std::lock_guard lock(mutex_);
    return finalUrl_;
}

int PipeFeed::status() const {
    const std::lock_guard lock(mutex_);
    return status_;
}

QString PipeFeed::failure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

void PipeFeed::release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

// While this copy is open the pipe still has a reader, so write() would not fail with EPIPE after
// the outside program quits.
void PipeFeed::closeReadEnd() {
    closeFd(readEnd_);
}

void PipeFeed::stop() {
    {
        // Set under the lock although it is atomic: otherwise the thread could test its wait
        // condition, miss the notification and then sleep on.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }
    // Joined without the lock, which the thread needs in order to finish, and before the
    // descriptors close, so that it cannot write to a closed or reused one.
    if (thread_.joinable())
        thread_.join();
    closeFd(readEnd_);
    closeFd(writeEnd_);
}

void PipeFeed::run() {
    // A reader that has gone makes write() fail with EPIPE; the signal would end the program.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    CURL* easy = curl_easy_init();
    easy_ = easy;
    char errorText[CURL_ERROR_SIZE] = {};
    // Stands when curl_easy_init() gives null, which then ends as Failed below.
    CURLcode result = CURLE_FAILED_INIT;
    if (easy) {
        curl_easy_setopt(easy, CURLOPT_URL, url_.constData());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quarrix/" QUARRIX_VERSION);
        RestrictToWebAddresses(easy);
        const QByteArray ca = caFile_.toLocal8Bit();
        if (!ca.isEmpty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(easy, CURLOPT_PROXY, "");
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(NetLimitMs(kConnectLimitMs)));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // libcurl counts whole seconds here, so the window is rounded up: 1500 ms becomes 2.
        // Rounded down, a window under a second would become 0, which turns the check off.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>((NetLimitMs(kSlowWindowMs) + 999) / 1000));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &PipeFeed::onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        // The progress callback is off by default; with it, stop() can end a transfer while no
        // body is arriving.
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &PipeFeed::onProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
        result = curl_easy_perform(easy);
    }

    std::unique_lock lock(mutex_);
    // Still Starting means deliver() settled nothing: the body was shorter than headBytes_ or
    // empty, or the request failed before any body came. A 404 that deliver() has already refused
    // keeps its "HTTP 404" instead of the write error it caused.
    if (state_ == State::Starting) {
        long code = 0;
        char* effective = nullptr;
        if (easy) {
            curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
            curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        }
        status_ = static_cast<int>(code);
        finalUrl_ = effective ? QString::fromUtf8(effective) : QString();
        if (result == CURLE_OK && code == 200) {
            state_ = State::Ready; // the whole body is the head
        } else {
            state_ = State::Failed;
            if (failure_.isEmpty())
                failure_ =
                    result != CURLE_OK
                        ? QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result))
                        : QStringLiteral("HTTP %1").arg(code);
        }
        changed_.notify_all();
    }
    // Only now, since the effective URL read above points into the handle.
    if (easy)
        curl_easy_cleanup(easy);
    easy_ = nullptr;
    if (state_ == State::Ready) {
        // Returns at once if deliver() has already been released; a short body waits here for its
        // release and is then written whole.
        changed_.wait(lock, [this] { return released_ || stopping_; });
        if (!stopping_ && !headWritten_) {
            headWritten_ = true;
            const QByteArray head = head_;
            lock.unlock();
            writeAll(head.constData(), static_cast<size_t>(head.size()));
            lock.lock();
        }
    }
    // The reader sees the end of the stream.
    closeFd(writeEnd_);
}

// Runs inside curl_easy_perform() on the worker thread. False makes libcurl abort the transfer.
bool PipeFeed::deliver(const char* data, size_t size) {
    std::unique_lock lock(mutex_);
    if (stopping_)
        return false;
    bool held = false;
    // An empty head marks the first piece, the one place where status and final address are taken.
    // Anything but 200 is refused before a byte is kept.
    if (state_ == State::Starting && head_.isEmpty()) {
        long code = 0;
        char* effective = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &code);
        curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &effective);
        status_ = static_cast<int>(code);
        finalUrl_ = effective ? QString::fromUtf8(effective) : QString();
        if (code != 200) {
            state_ = State::Failed;
            failure_ = QStringLiteral("HTTP %1").arg(code);
            changed_.notify_all();
            return false;
        }
    }
    if (state_ == State::Starting) {
        head_.append(data, static_cast<qsizetype>(size));
        held = true;
        if (head_.size() < headBytes_)
            return true;
        state_ = State::Ready;
        changed_.notify_all();
    }
    // Blocking in the callback also holds back the transfer, so no more than the head is kept in
    // memory meanwhile.
    changed_.wait(lock, [this] { return released_ || stopping_; });
    if (stopping_)
        return false;
    if (!headWritten_) {
        headWritten_ = true;
        const QByteArray head = head_;
        lock.unlock();
        if (!writeAll(head.constData(), static_cast<size_t>(head.size())))
            return false;
    } else {
        lock.unlock();
    }
    // A piece that went into head_ has been written with it. With headBytes_ 4096 and pieces of
    // 3000 and 2000, the second completes a head of 5000 bytes, which goes out once; the third
    // piece is written directly.
    return held || writeAll(data, size);
}

bool PipeFeed::writeAll(const char* data, size_t size) {
    while (size > 0) {
        if (stopping_)
            return false;
        const ssize_t written = ::write(writeEnd_, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && errno != EAGAIN)
            return false; // the reader has gone
        // The pipe is full. The result of poll() is not needed, as the next write() tells whether
        // there is room or the reader has gone.
        pollfd waiting{writeEnd_, POLLOUT, 0};
        ::poll(&waiting, 1, kWritePollMs);
    }
    return true;
}

// libcurl takes any count other than the one it passed as an error, so 0 ends the transfer.
size_t PipeFeed::onBody(char* data, size_t size, size_t count, void* self) {
    auto* feed = static_cast<PipeFeed*>(self);
    return feed->deliver(data, size * count) ? size * count : 0;
}

int PipeFeed::onProgress(void* self, long long, long long, long long, long long) {
    return static_cast<PipeFeed*>(self)->stopping_ ? 1 : 0;
}

} // namespace quarrix
