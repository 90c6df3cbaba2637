// The local web server that the transfer benchmark and its peers (curl, wget) fetch from.
// Listens on 127.0.0.1 with a random port, prints the port on its first line and serves until its
// standard input closes:
//   /big      1 GiB body with a Content-Length
//   /f/<n>    10 KiB body
#include "bench_server_run.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr size_t kBigBytes = size_t(1) << 30;
constexpr size_t kSmallBytes = 10 * 1024;
constexpr size_t kPieceBytes = 1 << 20;

} // namespace

int main() {
    static const std::string piece(kPieceBytes, 'q');
    static const std::string small(kSmallBytes, 's');
    httplib::Server server;
    server.set_keep_alive_max_count(1000000);
    // Headers and body go in separate writes; without this each reply waits for a delayed ACK.
    server.set_tcp_nodelay(true);
    server.Get("/big", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(kBigBytes, "application/octet-stream",
                                      [](size_t offset, size_t length, httplib::DataSink& sink) {
                                          const size_t at = offset % kPieceBytes;
                                          return sink.write(piece.data() + at,
                                                            std::min(length, kPieceBytes - at));
                                      });
    });
    server.Get(R"(/f/\d+)", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(small, "application/octet-stream");
    });
    return bench::serveUntilInputCloses(server);
}
