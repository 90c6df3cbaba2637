/*
 * Listens on a loopback port and hands each accepted connection to the callback on a thread of its
 * own. The constructor starts the accept loop once the port is known, and stop() ends that loop
 * before joining the handlers. Joining waits for the callbacks to return, so an owner must end
 * long-running ones first.
 */
#include "support/loopback_acceptor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace quarrix::test {
namespace {

constexpr int kPollMs = 20;

} // namespace

LoopbackAcceptor::LoopbackAcceptor(int backlog, std::function<void(int socket, int number)> serve)
    : serve_(std::move(serve)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind() picks a free one, which getsockname() reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, backlog) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error("a test server could not listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
}

LoopbackAcceptor::~LoopbackAcceptor() {
    stop();
}

void LoopbackAcceptor::stop() {
    if (listener_ < 0)
        return;
    stopping_ = true;
    // Joined first because the loop appends to handlers_, which must not change while it is
    // walked.
    acceptor_.join();
    for (std::thread& handler : handlers_)
        handler.join();
    handlers_.clear();
    ::close(listener_);
    listener_ = -1;
}

void LoopbackAcceptor::acceptLoop() {
    while (!stopping_) {
        pollfd entry{listener_, POLLIN, 0};
        // The timeout lets the loop notice stopping_ when nobody connects.
        if (::poll(&entry, 1, kPollMs) <= 0)
            continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0)
            continue;
        const int number = accepted_++;
        handlers_.emplace_back([this, fd, number] {
            serve_(fd, number);
            ::close(fd);
        });
    }
}

} // namespace quarrix::test
