#include "download/run_log.h"

#include "core/date_picture.h"
#include "core/date_value.h"
#include "core/message_port.h"
#include "core/off_thread.h"
#include "core/process_outcome.h"
#include "core/program_folder.h"
#include "core/run_status.h"
#include "core/text_file.h"
#include "files/file_operations.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace quarrix {

namespace {

// A run whose records are lost must not look like one that went well: the status line says so,
// stderr too where it does not show, and the program's exit status.
void reportUnwritten(const QString& path, int error) {
    QString line = QStringLiteral("ログを書き込めません: ") + path;
    if (error != 0)
        line += QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(error)) + u')';
    if (!StatusEchoed())
        std::fputs((QStringLiteral("quarrix: ") + line + u'\n').toLocal8Bit().constData(), stderr);
    SetStatus(line, StatusRed);
    processOutcome().logUnwritten = true;
}

struct LogFailure {
    QString path;
    int error = 0;
};

// Background entries that failed, told on the window's thread.
std::mutex failuresMutex;
std::vector<LogFailure> failures;

QString logHead() {
    return QStringLiteral("-- ") + ClockFormat(LocalNow()) + QStringLiteral(" ----\r\n");
}

QString logEntry(const QString& head, const QString& text) {
    const QString tail = QStringLiteral("\r\n\r\n\r\n");
    QString entry;
    entry.reserve(head.size() + text.size() + tail.size());
    entry.append(head).append(text).append(tail);
    return entry;
}

} // namespace

QString RunLogPath() {
    return ProgramFolder() + QStringLiteral("/log.txt");
}

int WriteLog(const QString& text, bool replace) {
    // Entries handed over before this one come first in the file.
    FinishLogWrites();
    // The records of a long list run to tens of megabytes, and the file is written whole with an
    // fsync: encoding and writing happen off the window's thread.
    const QString entry = logEntry(logHead(), text);
    const QString path = RunLogPath();
    bool written = false;
    int error = 0;
    RunOffThread([path, entry, replace, &written, &error] {
        errno = 0;
        written = replace ? WriteWholeText(path, entry) : AppendText(path, entry);
        if (!written)
            error = errno;
    });
    if (!written)
        reportUnwritten(path, error);
    return written ? 0 : -1;
}

void AppendLogLater(const QString& text) {
    // A long list's records are tens of megabytes: even their copy into the entry is left behind.
    RunInBackground([path = RunLogPath(), head = logHead(), text] {
        errno = 0;
        if (AppendText(path, logEntry(head, text)))
            return;
        const std::lock_guard lock(failuresMutex);
        failures.push_back({path, errno});
    });
}

int FinishLogWrites() {
    FinishBackgroundWork();
    std::vector<LogFailure> failed;
    {
        const std::lock_guard lock(failuresMutex);
        failed.swap(failures);
    }
    for (const LogFailure& failure : failed)
        reportUnwritten(failure.path, failure.error);
    return failed.empty() ? 0 : -1;
}

QString ReadTextFile(const QString& path, bool pathIsAbsolute) {
    const QString full = pathIsAbsolute ? path : AbsolutePath(path, ProgramFolder());
    if (full.isEmpty() || !QFileInfo(full).isFile())
        return {};
    return ReadWholeText(full).value_or(QString());
}

bool SaveAnsiFile(const QString& path, const QString& text) {
    // The new file replaces the old one in a single step, so there is nothing to delete first.
    const QString full = AbsolutePath(path, ProgramFolder());
    return !full.isEmpty() && WriteWholeText(full, text);
}

void ShowRunLog(const std::function<void(const QString& text, const QString& title)>& showText) {
    FinishLogWrites();
    if (QFileInfo(RunLogPath()).isFile()) {
        showText(ReadTextFile(RunLogPath(), true), QString());
        return;
    }
    messagePort().show(QStringLiteral("ログファイルを生成されていません！"), QString(),
                       MessageButtons::Ok, MessageIcon::None);
}

} // namespace quarrix
