#pragma once
// VLC media player running a capture without a window, driven through its remote-control interface
// on standard input and output.
#include "capture/capture_watch.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

namespace quarrix {

class VlcProcess final : public WatchedCapture {
public:
    VlcProcess() = default;
    ~VlcProcess() override;
    VlcProcess(const VlcProcess&) = delete;
    VlcProcess& operator=(const VlcProcess&) = delete;

    // Starts the program with the interface and the capture's arguments and waits (bounded) until
    // the interface answers. VLC runs in an empty folder of its own, so nothing it is given can
    // name a file of ours relative to where it runs; `feedFd`, when not -1, is left open for it to
    // read. False when VLC would not run; refusal() then says why, in VLC's words when it gave any.
    bool start(const QString& program, const QStringList& captureArguments, int feedFd = -1);
    const QString& refusal() const { return refusal_; }

    // The process runs.
    bool exists() override;
    // "elapsed/length" from the interface; "" while VLC plays nothing.
    void read(QString& status, float& ratio) override;

    // "quit" on the interface; after half a second SIGTERM, after another SIGKILL.
    void close();

private:
    // The interface's answer to one command, "" when it gave none in time.
    std::optional<QString> ask(const QByteArray& command);
    bool waitForPrompt(int limitMs);
    QString reasonFromOutput();

    QTemporaryDir workFolder_;
    QProcess process_;
    QByteArray output_;
    QString refusal_;
};

} // namespace quarrix
