#pragma once
// What the benchmarks that run beside a peer program share: the local server they fetch from (a
// program beside the benchmark programs, transfer_bench_server unless named), starting a peer,
// timing one run and comparing ours with the peer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace bench {

// The server's address, "http://127.0.0.1:port", once it runs.
// The most memory this process has held so far, in megabytes.
inline double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

inline QString& serverBase() {
    static QString base;
    return base;
}

inline QString serverUrl(const QString& path) {
    return serverBase() + path;
}

inline QProcess*& serverProcess() {
    static QProcess* process = nullptr;
    return process;
}

inline bool startServer(const QString& program = QStringLiteral("transfer_bench_server")) {
    QProcess*& server = serverProcess();
    server = new QProcess;
    server->start(QCoreApplication::applicationDirPath() + "/" + program, QStringList());
    if (!server->waitForStarted() || !server->waitForReadyRead(10000))
        return false;
    const int port = server->readLine().trimmed().toInt();
    serverBase() = QStringLiteral("http://127.0.0.1:%1").arg(port);
    return port > 0;
}

inline void stopServer() {
    QProcess*& server = serverProcess();
    server->closeWriteChannel();
    if (!server->waitForFinished(10000))
        server->kill();
    delete server;
    server = nullptr;
}

inline bool runPeer(const QString& program, const QStringList& arguments) {
    QProcess peer;
    peer.start(program, arguments);
    return peer.waitForFinished(-1) && peer.exitStatus() == QProcess::NormalExit &&
           peer.exitCode() == 0;
}

// Seconds that `run` takes, writing into a fresh folder; -1 when it fails.
template <typename Run> double timed(Run run) {
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    const bool ok = run(dir.path());
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    return ok ? seconds : -1;
}

// Each iteration runs ours and then the peer on the same job; the fastest run of each counts, so
// that load from elsewhere on the machine weighs on both alike. Reports units per second for both
// and ours relative to the peer.
template <typename Ours, typename Peer>
void besidePeer(benchmark::State& state, const char* job, double units, Ours ours, Peer peer) {
    double bestOurs = 1e300;
    double bestPeer = 1e300;
    for (auto _ : state) {
        const double oursSeconds = timed(ours);
        state.PauseTiming();
        const double peerSeconds = timed(peer);
        state.ResumeTiming();
        if (oursSeconds < 0 || peerSeconds < 0) {
            state.SkipWithError(oursSeconds < 0 ? "ours failed" : "the peer failed");
            return;
        }
        bestOurs = std::min(bestOurs, oursSeconds);
        bestPeer = std::min(bestPeer, peerSeconds);
    }
    state.counters["ours_per_s"] = units / bestOurs;
    state.counters["peer_per_s"] = units / bestPeer;
    state.counters["ours_vs_peer"] = bestPeer / bestOurs;
    std::printf("%s: ours %.4g/s, peer %.4g/s, ours / peer = %.3f\n", job, units / bestOurs,
                units / bestPeer, bestPeer / bestOurs);
}

} // namespace bench
