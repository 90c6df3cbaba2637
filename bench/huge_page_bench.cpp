// Peak memory of a file-list generation over one page of 1,000,000 file links (about 40 MB of
// markup, below the page cap), served by crawl_bench_server. Peak RSS only grows, so this
// program measures that one generation and nothing else.
// Build in Release and run: build/bench/bench/huge_page_bench
#include "bench_peers.h"

#include "crawl/file_list.h"
#include "crawl/file_list_generator.h"
#include "sitelist/url_list_model.h"

#include <QElapsedTimer>

namespace {

constexpr int kLinks = 1'000'000;

void MillionLinkPage(benchmark::State& state) {
    const QString root = bench::serverUrl(QStringLiteral("/0/100/%1/p/0.html").arg(kLinks));
    const double before = bench::peakMegabytes();
    for (auto _ : state) {
        quarrix::UrlListModel urlList;
        quarrix::FileList fileList;
        quarrix::FileListGenerator generator{urlList, fileList};
        urlList.addRowBelow();
        quarrix::EditControls& c = urlList.controls;
        c.txtUrl_Root.setText(root);
        c.cmbUrl_SubPattern.setText(QStringLiteral("(?:href|url|src)=[\"']?(.+?)[\"' >]"));
        c.cmbDepth.setText(QStringLiteral("0"));
        c.cmbFilePattern.setText(QStringLiteral(".mp3"));
        QElapsedTimer timer;
        timer.start();
        const int result = generator.GenerateList(quarrix::ListMode::Files);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        if (result != quarrix::GenerationDone || fileList.lstUrl_All.count() != kLinks) {
            state.SkipWithError("generation failed");
            return;
        }
        const double peak = bench::peakMegabytes();
        state.counters["peak_rss_MB"] = peak;
        state.counters["before_MB"] = before;
        std::printf("%d links on one page: %.1f s, peak RSS %.0f MB (%.0f MB before)\n", kLinks,
                    seconds, peak, before);
    }
}
BENCHMARK(MillionLinkPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!bench::startServer(QStringLiteral("crawl_bench_server"))) {
        std::fprintf(stderr, "huge_page_bench: the local server did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::stopServer();
    return 0;
}
