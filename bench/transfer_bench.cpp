// File transfers against the peers that do the same job, all fetching from one local server
// (transfer_bench_server) in the same run:
//   one 1 GiB body         ours vs `curl -o`
//   10,000 files of 10 KiB ours vs `wget -i` (one request per file, connections reused)
// Build in Release and run: build/bench/bench/transfer_bench
#include "bench_peers.h"
#include "net/file_transfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr double kBigBytes = double(1 << 30);
constexpr int kSmallFiles = 10000;

using bench::besidePeer;
using bench::runPeer;
using bench::serverUrl;

// Bytes per second for one 1 GiB body: ours against `curl -o`.
void BigBodyBesideCurl(benchmark::State& state) {
    besidePeer(
        state, "1 GiB body, bytes (peer: curl -o)", kBigBytes,
        [](const QString& dir) {
            return quarrix::DownloadToFile(serverUrl("/big"), dir + "/big", nullptr) == 0;
        },
        [](const QString& dir) {
            return runPeer("curl",
                           {"-s", "-f", "--noproxy", "*", "-o", dir + "/big", serverUrl("/big")});
        });
}

// Files per second for 10,000 files of 10 KiB: ours against `wget -i`.
void SmallFilesBesideWget(benchmark::State& state) {
    QTemporaryDir listDir;
    const QString list = listDir.filePath("urls.txt");
    QFile file(list);
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < kSmallFiles; ++i)
        file.write(serverUrl("/f/" + QString::number(i)).toUtf8() + "\n");
    file.close();
    besidePeer(
        state, "10,000 files of 10 KiB, files (peer: wget -i)", kSmallFiles,
        [](const QString& dir) {
            for (int i = 0; i < kSmallFiles; ++i) {
                const QString name = QString::number(i);
                if (quarrix::DownloadToFile(serverUrl("/f/" + name), dir + "/" + name, nullptr) !=
                    0)
                    return false;
            }
            return true;
        },
        [&list](const QString& dir) {
            return runPeer("wget", {"-q", "--no-proxy", "-i", list, "-P", dir});
        });
}

BENCHMARK(BigBodyBesideCurl)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SmallFilesBesideWget)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!bench::startServer()) {
        std::fprintf(stderr, "transfer_bench: the local server did not start\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::stopServer();
    return 0;
}
