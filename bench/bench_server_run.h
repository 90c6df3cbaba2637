#pragma once
// How the benchmarks' local servers run: on 127.0.0.1 with a random port, printed on the first
// line of standard output, until standard input closes (the benchmark that started them ends).
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

namespace bench {

// The server's exit status: 0, or 1 when it could not listen.
inline int serveUntilInputCloses(httplib::Server& server) {
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return 1;
    std::printf("%d\n", port);
    std::fflush(stdout);
    std::thread watcher([&server] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        // A stop before the server runs would be lost.
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server.stop();
    });
    server.listen_after_bind();
    watcher.join();
    return 0;
}

} // namespace bench
