// The synthetic web sites that the crawl benchmark and its peer (wget -r) crawl. Listens on
// 127.0.0.1 with a random port, prints the port on its first line and serves until its standard
// input closes. Pages are made up on request, so a site of any size costs the server no memory:
//   /<delay>/<pages>/<files>/p/<n>.html   page n of a site of <pages> pages, answered after
//                                         <delay> ms; it links 50 pages of the site and <files>
//                                         files of its own
//   /<...>/p/f<n>_<k>.mp3                 a small file
// Page 0 links the 50 section pages 1-50; a section links 50 leaf pages, a leaf 50 other leaves.
// So every page lies within two levels of page 0, also for a crawl that goes depth first and
// expands no page twice (a leaf first met at the third level needs no expanding).
#include "bench_server_run.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr long kLinksPerPage = 50;
constexpr long kSections = kLinksPerPage;

long linkTarget(long pages, long n, long k) {
    if (n == 0)
        return 1 + k;
    const long leaves = pages - 1 - kSections;
    const long first =
        n <= kSections ? (n - 1) * kLinksPerPage : (n - 1 - kSections) * kLinksPerPage + 1;
    return 1 + kSections + (first + k) % leaves;
}

std::string page(long pages, long files, long n) {
    std::string html = "<html><head><title>page " + std::to_string(n) + "</title></head><body>\n";
    for (long k = 0; k < kLinksPerPage; ++k) {
        const long target = linkTarget(pages, n, k);
        html += "<a href=\"" + std::to_string(target) + ".html\">page " + std::to_string(target) +
                "</a>\n";
    }
    for (long k = 0; k < files; ++k) {
        // The "f" keeps one name from ending with another, which would make it a duplicate.
        std::string name = "f";
        name += std::to_string(n) + "_" + std::to_string(k) + ".mp3";
        html += "<a href=\"" + name + "\">" + name + "</a>\n";
    }
    return html + "</body></html>\n";
}

} // namespace

int main() {
    httplib::Server server;
    server.set_keep_alive_max_count(1000000);
    server.set_tcp_nodelay(true);
    server.Get(R"(/(\d+)/(\d+)/(\d+)/p/(\d+)\.html)",
               [](const httplib::Request& request, httplib::Response& response) {
                   const long delay = std::stol(request.matches[1]);
                   const long pages = std::stol(request.matches[2]);
                   const long files = std::stol(request.matches[3]);
                   const long n = std::stol(request.matches[4]);
                   if (delay > 0)
                       std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                   if (pages <= 1 + kSections || n >= pages) {
                       response.status = 404;
                       return;
                   }
                   response.set_content(page(pages, files, n), "text/html; charset=UTF-8");
               });
    server.Get(R"(/(\d+)/(\d+)/(\d+)/p/f(\d+)_(\d+)\.mp3)",
               [](const httplib::Request&, httplib::Response& response) {
                   response.set_content(std::string(1000, 'm'), "audio/mpeg");
               });
    return bench::serveUntilInputCloses(server);
}
