// File-list generation against a synthetic local site (crawl_bench_server), in the same run as the
// peer that does the same crawl:
//   1,000 pages of 50 page links and 20 file links, depth 3, no added latency and 20 ms added
//   per request: ours vs `wget -r -l 3 -R mp3` (which also fetches every page once)
//   sites of 50,000 and 100,000 files: generation time and peak memory, ours alone
// Build in Release and run: build/bench/bench/file_list_generation_bench
#include "bench_peers.h"

#include "core/message_port.h"
#include "crawl/file_list.h"
#include "crawl/file_list_generator.h"
#include "sitelist/url_list_model.h"

#include <QElapsedTimer>
#include <QFile>

namespace {

constexpr int kPages = 1000;
constexpr int kFilesPerPage = 20;
constexpr int kFilesPerPageOfLargeSites = 100;

QString siteRoot(int delayMs, int pages, int files) {
    return bench::serverUrl(
        QStringLiteral("/%1/%2/%3/p/0.html").arg(delayMs).arg(pages).arg(files));
}

// The window's models with one URL list row that crawls `root` for its .mp3 files.
struct GenerationWindow {
    explicit GenerationWindow(const QString& root) {
        urlList.addRowBelow();
        quarrix::EditControls& c = urlList.controls;
        c.txtUrl_Root.setText(root);
        c.cmbUrl_SubPattern.setText(QStringLiteral("(?:href|url|src)=[\"']?(.+?)[\"' >]"));
        c.cmbDepth.setText(QStringLiteral("3"));
        c.cmbFilePattern.setText(QStringLiteral(".mp3"));
        fileList.lstUrl_All.setChangeListener(
            [this](const quarrix::FileListChange&) { ++notices; });
    }
    bool generate(qsizetype expectedRows) {
        const int result = generator.GenerateList(quarrix::ListMode::Files);
        const qsizetype rows = fileList.lstUrl_All.count();
        if (result == quarrix::GenerationDone && rows == expectedRows)
            return true;
        std::fprintf(stderr, "generation gave %d with %lld rows, not %lld\n", result,
                     static_cast<long long>(rows), static_cast<long long>(expectedRows));
        return false;
    }

    quarrix::UrlListModel urlList;
    quarrix::FileList fileList;
    quarrix::FileListGenerator generator{urlList, fileList};
    long notices = 0;
};

// Pages per second: ours against `wget -r -l 3 -R mp3` on the same site.
void CrawlBesideWget(benchmark::State& state) {
    const int delayMs = int(state.range(0));
    const QString root = siteRoot(delayMs, kPages, kFilesPerPage);
    const QString job = QStringLiteral("%1 pages, %2 ms per request, pages (peer: wget -r -l 3)")
                            .arg(kPages)
                            .arg(delayMs);
    bench::besidePeer(
        state, job.toUtf8().constData(), kPages,
        [&root](const QString&) {
            GenerationWindow window(root);
            return window.generate(qsizetype(kPages) * kFilesPerPage);
        },
        [&root](const QString& dir) {
            // Exit status 8 only says some link answered an error; none does here.
            return bench::runPeer(QStringLiteral("wget"),
                                  {"-r", "-l", "3", "-R", "mp3", "--no-verbose", "-e", "robots=off",
                                   "--no-proxy", "-P", dir, root});
        });
}
BENCHMARK(CrawlBesideWget)->Arg(0)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CrawlBesideWget)->Arg(20)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Time and peak memory for a site of `files` files, 100 per page.
void LargeSite(benchmark::State& state) {
    const int files = int(state.range(0));
    const int pages = files / kFilesPerPageOfLargeSites;
    const QString root = siteRoot(0, pages, kFilesPerPageOfLargeSites);
    double best = 1e300;
    long notices = 0;
    for (auto _ : state) {
        GenerationWindow window(root);
        QElapsedTimer timer;
        timer.start();
        if (!window.generate(files)) {
            state.SkipWithError("generation failed");
            return;
        }
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
        notices = window.notices;
    }
    const double peak = bench::peakMegabytes();
    state.counters["rows_per_s"] = files / best;
    state.counters["us_per_row"] = best * 1e6 / files;
    state.counters["peak_rss_MB"] = peak;
    state.counters["list_notices"] = double(notices);
    std::printf("%d files on %d pages: %.2f s, %.1f us per row, peak RSS %.0f MB, %ld list "
                "notices\n",
                files, pages, best, best * 1e6 / files, peak, notices);
}
BENCHMARK(LargeSite)->Arg(50'000)->Arg(100'000)->Iterations(1)->UseRealTime()->Unit(
    benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!bench::startServer(QStringLiteral("crawl_bench_server"))) {
        std::fprintf(stderr, "file_list_generation_bench: the local server did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::stopServer();
    return 0;
}
