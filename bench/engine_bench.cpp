// A bulk run of 10,000 small files through the whole download engine (file rows, save folders,
// existence checks, transfers, log records, row marks, progress) beside `wget -i` fetching the same
// files from the same local server (transfer_bench_server) in the same run.
// Build in Release and run: build/bench/bench/engine_bench
#include "bench_peers.h"
#include "core/message_port.h"
#include "core/program_folder.h"
#include "crawl/file_list.h"
#include "crawl/file_list_row.h"
#include "download/bulk_run.h"
#include "download/run_log.h"
#include "sitelist/url_list_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFiles = 10000;

using bench::runPeer;
using bench::serverUrl;
using bench::timed;

// The bulk run's question is answered with OK; nothing else asks.
class AnswerOk final : public quarrix::MessagePort {
public:
    quarrix::MessageAnswer show(const QString&, const QString&, quarrix::MessageButtons,
                                quarrix::MessageIcon) override {
        return quarrix::MessageAnswer::Ok;
    }
};

QList<quarrix::FileListRow> fileRows() {
    const QString page = serverUrl("/f/index.html");
    QList<quarrix::FileListRow> rows;
    for (int i = 0; i < kFiles; ++i) {
        const QString link = QString::number(i);
        rows.append(quarrix::CrawlFileRow("-", quarrix::kNoFileSize, link, serverUrl("/f"), page,
                                          serverUrl("/f/") + link));
    }
    return rows;
}

// One bulk run over a URL list of one row whose file list holds every file; true when every file
// completed.
bool engineRun(const QString& saveFolder) {
    quarrix::UrlListModel urlList;
    quarrix::FileList fileList;
    quarrix::CheckControl standby(QStringLiteral("ChkStandby"));
    quarrix::RunContext window(urlList, fileList, standby);
    urlList.addRowBelow();
    urlList.controls.txtDescription.setText("bench");
    urlList.controls.txtUrl_Root.setText(serverUrl("/f/index.html"));
    urlList.controls.txtSavePath.setText(saveFolder);
    static const QList<quarrix::FileListRow> rows = fileRows();
    window.BuildFileList = [&fileList](quarrix::ListMode) {
        fileList.lstUrl_All.setRows(rows);
        return 0;
    };
    quarrix::cmdAllDownload_Click(window, quarrix::DownloadAll);
    for (const quarrix::FileListRow& row : fileList.lstUrl_All.rows())
        if (row[quarrix::FileRowMark] != u"o")
            return false;
    return QDir(saveFolder).count() == kFiles + 2; // with "." and ".."
}

// Each iteration runs the engine and then wget; the fastest run of each counts.
void BulkRunBesideWget(benchmark::State& state) {
    QTemporaryDir program;
    quarrix::SetProgramFolderOverride(program.path());
    AnswerOk answers;
    quarrix::setMessagePort(&answers);
    const QString list = program.filePath("urls.txt");
    QFile file(list);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < kFiles; ++i)
        file.write((serverUrl("/f/") + QString::number(i)).toUtf8() + "\n");
    file.close();

    double bestOurs = 1e300;
    double bestPeer = 1e300;
    for (auto _ : state) {
        const double ours = timed(engineRun);
        state.PauseTiming();
        const double peer = timed([&list](const QString& dir) {
            return runPeer("wget", {"-q", "--no-proxy", "-i", list, "-P", dir});
        });
        state.ResumeTiming();
        if (ours < 0 || peer < 0) {
            state.SkipWithError("a run failed");
            break;
        }
        bestOurs = std::min(bestOurs, ours);
        bestPeer = std::min(bestPeer, peer);
    }
    quarrix::setMessagePort(nullptr);
    quarrix::SetProgramFolderOverride(QString());
    state.counters["ours_files_per_s"] = kFiles / bestOurs;
    state.counters["wget_files_per_s"] = kFiles / bestPeer;
    state.counters["ours_vs_wget"] = bestPeer / bestOurs;
    std::printf("bulk run of %d files: ours %.0f files/s, wget -i %.0f files/s, ours / wget = "
                "%.3f\n",
                kFiles, kFiles / bestOurs, kFiles / bestPeer, bestPeer / bestOurs);
}

BENCHMARK(BulkRunBesideWget)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!bench::startServer()) {
        std::fprintf(stderr, "engine_bench: the local server did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::stopServer();
    return 0;
}
