/*
 * Answers each connection with prepared bytes, sent as they are, after reading and recording the
 * request head. The connection threads share the reply list, fixed before the first accept, and
 * the recorded heads, guarded by the mutex. Shutdown raises a flag that the loops check, wakes
 * paused senders, then waits for the connection threads.
 */
#include "support/raw_reply_server.h"

#include "support/loopback_acceptor.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace quarrix::test {
namespace {

constexpr int kPollMs = 20;

} // namespace

struct RawReplyServer::Impl {
    QList<RawReply> replies;
    std::atomic<bool> stopping = false;
    mutable std::mutex mutex;
    std::condition_variable released;
    QList<QByteArray> heads;
    std::unique_ptr<LoopbackAcceptor> connections;

    // False when the server stops during the pause.
    bool pause(int ms) {
        std::unique_lock lock(mutex);
        // wait_for returns the predicate's value, so a pause that runs its full time yields false,
        // negated to true.
        return !released.wait_for(lock, std::chrono::milliseconds(ms),
                                  [this] { return stopping.load(); });
    }

    // Waits for data or the client's close; false when the client is gone or the server stops.
    bool clientStays(int fd, int ms) {
        pollfd entry{fd, POLLIN, 0};
        // A timeout means a silent client, which still counts as staying.
        if (::poll(&entry, 1, ms) <= 0)
            return !stopping;
        char buffer[4096];
        return ::recv(fd, buffer, sizeof buffer, 0) > 0 && !stopping;
    }

    // Reads the request head, or what arrives within a second, so the answer comes after it.
    QByteArray readHead(int fd) {
        QByteArray head;
        // Fifty waits of 20 ms make up the second; a round that reads data uses one up too.
        for (int round = 0; round < 50 && !head.contains("\r\n\r\n") && !stopping; ++round) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, kPollMs) <= 0)
                continue;
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            head.append(buffer, got);
        }
        return head;
    }

    void serve(int fd, const RawReply& reply) {
        const QByteArray head = readHead(fd);
        {
            std::lock_guard lock(mutex);
            heads.append(head);
        }
        const QByteArray& bytes = reply.bytes;
        // With a delay the bytes go one at a time, so 3 bytes at 10 ms take about 30 ms; without
        // one, a single send is given them all.
        const qsizetype step = reply.byteDelayMs > 0 ? 1 : bytes.size();
        for (qsizetype at = 0; at < bytes.size() && !stopping; at += step) {
            // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE,
            // which by default ends the process.
            if (::send(fd, bytes.constData() + at, static_cast<size_t>(step), MSG_NOSIGNAL) < 0)
                break;
            if (reply.byteDelayMs > 0 && !pause(reply.byteDelayMs))
                break;
        }
        while (reply.holdOpen && clientStays(fd, kPollMs)) {
        }
    }
};

RawReplyServer::RawReplyServer(RawReply reply)
    : RawReplyServer(QList<RawReply>{std::move(reply)}) {}

RawReplyServer::RawReplyServer(QList<RawReply> replies) : impl_(std::make_unique<Impl>()) {
    if (replies.isEmpty())
        replies.append(RawReply{});
    impl_->replies = std::move(replies);
    impl_->connections =
        std::make_unique<LoopbackAcceptor>(16, [impl = impl_.get()](int fd, int number) {
            // The last reply repeats: with two replies, connections 0, 1 and 2 get replies 0, 1
            // and 1.
            impl->serve(fd, impl->replies[std::min<qsizetype>(number, impl->replies.size() - 1)]);
        });
}

RawReplyServer::~RawReplyServer() {
    {
        // Held while the flag is set, so pause() cannot check the flag, miss the notify and then
        // sleep its full time.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    impl_->connections->stop();
}

QString RawReplyServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(impl_->connections->port()).arg(path);
}

int RawReplyServer::connections() const {
    return impl_->connections->accepted();
}

QList<QByteArray> RawReplyServer::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->heads;
}

} // namespace quarrix::test
