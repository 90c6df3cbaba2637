#include "capture/vlc_process.h"

#include "capture/capture_status.h"
#include "capture/vlc_arguments.h"
#include "core/yield_port.h"

#include <fcntl.h>

namespace quarrix {
namespace {

// VLC loads its modules before the interface comes up; on a busy machine that takes seconds.
constexpr int kStartLimitMs = 20000;
constexpr int kAnswerLimitMs = 2000;
constexpr int kPollMs = 10;
constexpr int kCloseWaitMs = 500;

const QByteArray kPrompt = "> ";

// The interface's own notes between answers.
bool isNote(const QString& line) {
    return line.startsWith(u'(') || line.startsWith(QLatin1String("status change"));
}

std::optional<qint64> secondsOf(const std::optional<QString>& answer) {
    if (!answer)
        return std::nullopt;
    bool ok = false;
    const qint64 seconds = answer->toLongLong(&ok);
    return ok ? std::optional<qint64>(seconds) : std::nullopt;
}

} // namespace

VlcProcess::~VlcProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(kCloseWaitMs);
    }
}

bool VlcProcess::start(const QString& program, const QStringList& captureArguments, int feedFd) {
    if (!workFolder_.isValid()) {
        refusal_ = workFolder_.errorString();
        return false;
    }
    process_.setWorkingDirectory(workFolder_.path());
    if (feedFd >= 0) {
        // Only the child's copy loses close-on-exec: other programs started meanwhile never get it.
        process_.setChildProcessModifier([feedFd] { ::fcntl(feedFd, F_SETFD, 0); });
    }
    process_.start(program, VlcInterfaceArguments() + captureArguments);
    if (!process_.waitForStarted()) {
        refusal_ = process_.errorString();
        return false;
    }
    if (waitForPrompt(kStartLimitMs))
        return true;
    refusal_ = reasonFromOutput();
    if (refusal_.isEmpty())
        refusal_ = QStringLiteral("no answer from its interface");
    close();
    return false;
}

bool VlcProcess::exists() {
    // Without an event loop the end of the process is noticed only when asked.
    if (process_.state() != QProcess::NotRunning)
        process_.waitForFinished(0);
    return process_.state() != QProcess::NotRunning;
}

void VlcProcess::read(QString& status, float& ratio) {
    const std::optional<QString> timeAnswer = ask("get_time");
    if (!timeAnswer)
        return;
    const std::optional<qint64> elapsed = secondsOf(timeAnswer);
    if (!elapsed) {
        // Nothing plays: the stream is over, or has not begun.
        status.clear();
        return;
    }
    const std::optional<qint64> length = secondsOf(ask("get_length"));
    status = VlcStatusText(*elapsed, length.value_or(0));
    ratio = StatusRatio(status, ratio);
}

void VlcProcess::close() {
    if (!exists())
        return;
    process_.write("quit\n");
    if (process_.waitForFinished(kCloseWaitMs))
        return;
    process_.terminate();
    if (process_.waitForFinished(kCloseWaitMs))
        return;
    process_.kill();
    process_.waitForFinished(kCloseWaitMs);
}

std::optional<QString> VlcProcess::ask(const QByteArray& command) {
    // A late answer to an earlier command must not pass for this one's.
    process_.readAllStandardOutput();
    output_.clear();
    if (process_.write(command + '\n') < 0 || !waitForPrompt(kAnswerLimitMs))
        return std::nullopt;
    const QString text = QString::fromLocal8Bit(output_.chopped(kPrompt.size()));
    QString answer;
    for (const QString& line : text.split(u'\n')) {
        QString trimmed = line.trimmed();
        while (trimmed.startsWith(u'>'))
            trimmed = trimmed.mid(1).trimmed();
        if (!trimmed.isEmpty() && !isNote(trimmed))
            answer = trimmed;
    }
    return answer;
}

// The interface shows its prompt when it has answered and waits for the next command.
bool VlcProcess::waitForPrompt(int limitMs) {
    for (int waited = 0; waited <= limitMs; waited += kPollMs) {
        output_ += process_.readAllStandardOutput();
        if (output_.endsWith(kPrompt))
            return true;
        if (process_.state() == QProcess::NotRunning)
            return false;
        process_.waitForReadyRead(kPollMs);
        yieldPort().yield(0);
    }
    return false;
}

QString VlcProcess::reasonFromOutput() {
    if (process_.state() != QProcess::NotRunning)
        process_.waitForFinished(kCloseWaitMs);
    for (const QByteArray& channel :
         {process_.readAllStandardError(), output_ + process_.readAllStandardOutput()}) {
        for (const QString& line : QString::fromLocal8Bit(channel).split(u'\n')) {
            if (!line.trimmed().isEmpty())
                return line.trimmed();
        }
    }
    return {};
}

} // namespace quarrix
