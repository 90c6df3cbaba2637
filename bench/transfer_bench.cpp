// File transfers against the peers that do the same job, all fetching from one local server
// (transfer_bench_server) in the same run:
//   one 1 GiB body         ours vs `curl -o`
//   10,000 files of 10 KiB ours vs `wget -i` (one request per file, connections reused)
// Build in Release and run: build/bench/bench/transfer_bench
#include "net/file_transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr double kBigBytes = double(1 << 30);
constexpr int kSmallFiles = 10000;

QProcess* server = nullptr;
QString base;
std::map<std::string, double> secondsPerRun; // mean wall time of one run, by benchmark

QString serverUrl(const QString& path) { return base + path; }

void record(benchmark::State& state, const std::string& name, double totalSeconds) {
    secondsPerRun[name] = totalSeconds / static_cast<double>(state.iterations());
}

bool runPeer(const QString& program, const QStringList& arguments) {
    QProcess peer;
    peer.start(program, arguments);
    return peer.waitForFinished(-1) && peer.exitStatus() == QProcess::NormalExit &&
           peer.exitCode() == 0;
}

// Times `run` once per iteration; the folder it writes into is fresh each time and not timed.
template <typename Run>
void timeRuns(benchmark::State& state, const std::string& name, Run run) {
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!run(dir.path()))
            state.SkipWithError("transfer failed");
        total += static_cast<double>(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        dir.remove();
        state.ResumeTiming();
    }
    record(state, name, total);
}

void OursOneBigBody(benchmark::State& state) {
    timeRuns(state, "ours-big", [](const QString& dir) {
        return quarrix::DownloadToFile(serverUrl("/big"), dir + "/big", nullptr) == 0;
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBytes));
}

void CurlOneBigBody(benchmark::State& state) {
    timeRuns(state, "curl-big", [](const QString& dir) {
        return runPeer("curl", {"-s", "-f", "--noproxy", "*", "-o", dir + "/big", serverUrl("/big")});
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigBytes));
}

void OursManySmallFiles(benchmark::State& state) {
    timeRuns(state, "ours-small", [](const QString& dir) {
        for (int i = 0; i < kSmallFiles; ++i) {
            const QString name = QString::number(i);
            if (quarrix::DownloadToFile(serverUrl("/f/" + name), dir + "/" + name, nullptr) != 0)
                return false;
        }
        return true;
    });
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

void WgetManySmallFiles(benchmark::State& state) {
    QTemporaryDir listDir;
    const QString list = listDir.filePath("urls.txt");
    QFile file(list);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < kSmallFiles; ++i)
        file.write(serverUrl("/f/" + QString::number(i)).toUtf8() + "\n");
    file.close();
    timeRuns(state, "wget-small", [&list](const QString& dir) {
        return runPeer("wget", {"-q", "--no-proxy", "-i", list, "-P", dir});
    });
    state.SetItemsProcessed(state.iterations() * kSmallFiles);
}

BENCHMARK(OursOneBigBody)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurlOneBigBody)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OursManySmallFiles)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WgetManySmallFiles)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

bool startServer() {
    server = new QProcess;
    server->start(QCoreApplication::applicationDirPath() + "/transfer_bench_server", QStringList());
    if (!server->waitForStarted() || !server->waitForReadyRead(10000))
        return false;
    const int port = server->readLine().trimmed().toInt();
    base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    return port > 0;
}

void stopServer() {
    server->closeWriteChannel();
    if (!server->waitForFinished(10000))
        server->kill();
    delete server;
}

void printRatio(const char* what, const std::string& ours, const std::string& peer, bool rate) {
    if (!secondsPerRun.count(ours) || !secondsPerRun.count(peer))
        return;
    // Throughput ratio: the peer's time over ours.
    std::printf("%s: %.3f %s\n", what, secondsPerRun[peer] / secondsPerRun[ours],
                rate ? "of the peer's rate" : "");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!startServer()) {
        std::fprintf(stderr, "transfer_bench: the local server did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopServer();
    printRatio("1 GiB body, ours / curl -o", "ours-big", "curl-big", true);
    printRatio("10,000 files, ours / wget -i", "ours-small", "wget-small", true);
    return 0;
}
