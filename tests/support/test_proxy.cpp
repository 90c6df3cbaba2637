#include "support/test_proxy.h"

#include "support/loopback_acceptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace quarrix::test {
namespace {

// The longest a wait lasts before the stopping flag is looked at again.
constexpr int kPollMs = 20;
// Tested before each read, so a head can pass it by up to one read of 16384 bytes.
constexpr qsizetype kLongestHead = 64 * 1024;

// The caller owns the returned descriptor and closes it; on failure nothing stays open and the
// answer is -1.
int connectToPort(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// One send may take only part of the bytes, so it goes on from where the last one ended.
// MSG_NOSIGNAL turns a peer that has gone into an error return; otherwise SIGPIPE would end the
// test program.
bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype at = 0;
    while (at < bytes.size()) {
        const ssize_t sent = ::send(fd, bytes.constData() + at,
                                    static_cast<size_t>(bytes.size() - at), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += sent;
    }
    return true;
}

} // namespace

struct TestProxy::Impl {
    Kind kind = Kind::Http;
    QMap<QByteArray, int> hostPorts;
    std::atomic<bool> stopping = false;
    mutable std::mutex mutex;
    QList<QByteArray> seen;
    std::unique_ptr<LoopbackAcceptor> connections;

    void note(const QByteArray& what) {
        std::lock_guard lock(mutex);
        seen.append(what);
    }

    // Reads at least `count` bytes into `bytes`; false when the client went or the proxy stops.
    bool readAtLeast(int fd, QByteArray& bytes, qsizetype count) {
        while (bytes.size() < count) {
            if (!readSome(fd, bytes))
                return false;
        }
        return true;
    }
    // Appends what a single recv gives, after waiting in short polls. The bytes already collected
    // stay in front, so callers can look for an end that arrives in pieces.
    bool readSome(int fd, QByteArray& bytes) {
        for (;;) {
            if (stopping)
                return false;
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, kPollMs) <= 0)
                continue;
            char buffer[16384];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            bytes.append(buffer, got);
            return true;
        }
    }

    // Both ways until either side closes.
    void relay(int client, int server) {
        char buffer[65536];
        while (!stopping) {
            pollfd entries[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(entries, 2, kPollMs) <= 0)
                continue;
            for (int side = 0; side < 2; ++side) {
                // A hang-up or an error counts as readable too: the recv below then returns 0 or
                // less, which ends the relay.
                if (!(entries[side].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const int from = side == 0 ? client : server;
                const int to = side == 0 ? server : client;
                const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
                if (got <= 0 || !sendAll(to, QByteArray(buffer, got)))
                    return;
            }
        }
    }

    // The host is lower-cased before the lookup, so only lower-case keys can match. An unknown
    // host gives 0, which both handlers answer with a refusal.
    int portOf(const QByteArray& host) const { return hostPorts.value(host.toLower(), 0); }

    void serveHttp(int client) {
        QByteArray head;
        while (!head.contains("\r\n\r\n")) {
            if (head.size() > kLongestHead || !readSome(client, head))
                return;
        }
        const qsizetype headEnd = head.indexOf("\r\n\r\n") + 4;
        // Body bytes that came along with the head; they must follow the rewritten head to the
        // server.
        const QByteArray rest = head.mid(headEnd);
        QList<QByteArray> lines = head.left(headEnd - 4).split('\n');
        const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
        if (request.size() != 3 || !request[1].startsWith("http://")) {
            sendAll(client, "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        note(request[1]);
        const QByteArray afterScheme = request[1].mid(7);
        const qsizetype slash = afterScheme.indexOf('/');
        const QByteArray authority = slash < 0 ? afterScheme : afterScheme.left(slash);
        const QByteArray path = slash < 0 ? QByteArray("/") : afterScheme.mid(slash);
        const QByteArray host = authority.mid(authority.lastIndexOf('@') + 1).split(':').value(0);
        const int port = portOf(host);
        const int server = port > 0 ? connectToPort(port) : -1;
        if (server < 0) {
            sendAll(client, "HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        QByteArray forwarded = request[0] + ' ' + path + ' ' + request[2] + "\r\n";
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
            if (line.isEmpty() || name == "connection" || name == "proxy-connection" ||
                name == "proxy-authorization")
                continue;
            forwarded += line + "\r\n";
        }
        // Asks the server to close after its answer, which ends the relay. A connection kept open
        // could carry a second request past this handler, neither noted nor looked up.
        forwarded += "Connection: close\r\n\r\n" + rest;
        if (sendAll(server, forwarded))
            relay(client, server);
        ::close(server);
    }

    void serveSocks(int client) {
        QByteArray bytes;
        // Greeting: version 5, the methods; "no authentication" is chosen.
        if (!readAtLeast(client, bytes, 2) || bytes[0] != 5 ||
            !readAtLeast(client, bytes, 2 + static_cast<unsigned char>(bytes[1])))
            return;
        // Drops the greeting, so the offsets below count from the start of the request, part of
        // which may have been read already.
        bytes.remove(0, 2 + static_cast<unsigned char>(bytes[1]));
        // The length is given because the second byte is zero and would end a plain C string.
        if (!sendAll(client, QByteArray("\x05\x00", 2)))
            return;
        // Request: 5, CONNECT, 0, then a host name (3) or an IPv4 address (1), then the port.
        if (!readAtLeast(client, bytes, 5) || bytes[1] != 1)
            return;
        // For the name "site.test" the length byte is 9: the request takes 5 + 9 + 2 = 16 bytes
        // and the port starts at 14. An IPv4 request takes 10, with the port at 8.
        QByteArray host;
        qsizetype portAt = 0;
        if (bytes[3] == 3) {
            const int length = static_cast<unsigned char>(bytes[4]);
            if (!readAtLeast(client, bytes, 5 + length + 2))
                return;
            host = bytes.mid(5, length);
            portAt = 5 + length;
        } else if (bytes[3] == 1) {
            if (!readAtLeast(client, bytes, 10))
                return;
            host = QByteArray::number(static_cast<unsigned char>(bytes[4])) + '.' +
                   QByteArray::number(static_cast<unsigned char>(bytes[5])) + '.' +
                   QByteArray::number(static_cast<unsigned char>(bytes[6])) + '.' +
                   QByteArray::number(static_cast<unsigned char>(bytes[7]));
            portAt = 8;
        } else {
            return;
        }
        // The port comes high byte first: 0x1F 0x90 is 31 * 256 + 144 = 8080. The casts keep bytes
        // above 127 from turning negative where char is signed.
        const int asked = (static_cast<unsigned char>(bytes[portAt]) << 8) |
                          static_cast<unsigned char>(bytes[portAt + 1]);
        // Noted before the lookup, so refused hosts are listed too. The asked port is only
        // recorded; the connection goes to the one in the table.
        note(host + ':' + QByteArray::number(asked));
        const int port = portOf(host);
        const int server = port > 0 ? connectToPort(port) : -1;
        // Success, or "host unreachable"; the bound address is not used by clients.
        const char status = server >= 0 ? 0 : 4;
        if (!sendAll(client,
                     QByteArray("\x05", 1) + status + QByteArray("\x00\x01\0\0\0\0\0\0", 8)) ||
            server < 0) {
            if (server >= 0)
                ::close(server);
            return;
        }
        // Bytes the client sent behind its request without waiting for the reply; they go to the
        // server before the relay starts.
        const QByteArray early = bytes.mid(portAt + 2);
        if (early.isEmpty() || sendAll(server, early))
            relay(client, server);
        ::close(server);
    }
};

// The kind and the table are set before the acceptor exists, as handlers read both without the
// lock.
TestProxy::TestProxy(Kind kind, QMap<QByteArray, int> hostPorts) : impl_(std::make_unique<Impl>()) {
    impl_->kind = kind;
    impl_->hostPorts = std::move(hostPorts);
    impl_->connections = std::make_unique<LoopbackAcceptor>(64, [impl = impl_.get()](int fd, int) {
        if (impl->kind == Kind::Http)
            impl->serveHttp(fd);
        else
            impl->serveSocks(fd);
    });
}

TestProxy::~TestProxy() {
    // Set before stop(), so that handlers waiting in a poll see it and return.
    impl_->stopping = true;
    impl_->connections->stop();
}

// With socks5h the client passes the host name on instead of resolving it, so the name itself
// reaches the table.
QString TestProxy::url() const {
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(impl_->kind == Kind::Http ? QStringLiteral("http") : QStringLiteral("socks5h"))
        .arg(impl_->connections->port());
}

// Returns a copy taken under the lock, as handlers may still be appending.
QList<QByteArray> TestProxy::seen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

} // namespace quarrix::test
