#pragma once
// What the benchmarks that run beside a peer program share: the local server they all fetch from
// (transfer_bench_server, beside the benchmark programs), starting a peer, and timing one run.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace bench {

// The server's address, "http://127.0.0.1:port", once it runs.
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

inline bool startServer() {
    QProcess*& server = serverProcess();
    server = new QProcess;
    server->start(QCoreApplication::applicationDirPath() + "/transfer_bench_server", QStringList());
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

} // namespace bench
