#pragma once
// Connections to a port of the system's choice on 127.0.0.1, for the test servers that speak raw
// bytes: accepted on a thread of their own and each served on a thread of its own.
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace quarrix::test {

class LoopbackAcceptor {
public:
    // `serve` gets each connection's socket, closed once it returns, and its number from 0.
    // Throws when nothing can listen.
    LoopbackAcceptor(int backlog, std::function<void(int socket, int number)> serve);
    ~LoopbackAcceptor();
    LoopbackAcceptor(const LoopbackAcceptor&) = delete;
    LoopbackAcceptor& operator=(const LoopbackAcceptor&) = delete;

    int port() const { return port_; }
    // Connections accepted so far.
    int accepted() const { return accepted_; }
    // Accepts no more and waits for the connections being served: the server tells its handlers
    // to finish first.
    void stop();

private:
    void acceptLoop();

    std::function<void(int, int)> serve_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> accepted_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> handlers_; // touched by the acceptor only, then by stop()
};

} // namespace quarrix::test
