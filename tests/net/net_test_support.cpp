/*
 * Gives the network tests a way to run a request to its end, and loopback addresses that refuse or
 * ignore a client. Both kinds of address start from bindLoopback; what differs is whether the
 * socket is then closed or left listening.
 */
#include "net/net_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quarrix::test {
namespace {

int bindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace

QByteArray FetchBody(HttpRequest& request) {
    QByteArray body;
    // Emptying the buffer at every step keeps a buffer limit from pausing the transfer; the step
    // cap ends the loop if the request never finishes.
    for (int steps = 0; !request.finished() && steps < 100000; ++steps) {
        request.step();
        body += request.takeAllBody();
    }
    return body + request.takeAllBody();
}

int closedPort() {
    int port = 0;
    ::close(bindLoopback(port));
    return port;
}

SilentListener::SilentListener() {
    fd_ = bindLoopback(port_);
    ::listen(fd_, 16);
}

SilentListener::~SilentListener() {
    ::close(fd_);
}

QString SilentListener::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

} // namespace quarrix::test
