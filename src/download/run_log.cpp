#include "download/run_log.h"

#include "core/date_picture.h"
#include "core/date_value.h"
#include "core/message_port.h"
#include "core/off_thread.h"
#include "core/program_folder.h"
#include "core/text_file.h"
#include "files/file_operations.h"

#include <QFileInfo>

namespace quarrix {

QString RunLogPath() {
    return ProgramFolder() + QStringLiteral("/log.txt");
}

int WriteLog(const QString& text, bool replace) {
    const QString head =
        QStringLiteral("-- ") + ClockFormat(LocalNow()) + QStringLiteral(" ----\r\n");
    const QString tail = QStringLiteral("\r\n\r\n\r\n");
    // The records of a long list run to tens of megabytes, and the file is written whole with an
    // fsync: encoding and writing happen off the window's thread.
    QString entry;
    entry.reserve(head.size() + text.size() + tail.size());
    entry.append(head).append(text).append(tail);
    const QString path = RunLogPath();
    bool written = false;
    RunOffThread([path, entry, replace, &written] {
        written = replace ? WriteWholeText(path, entry) : AppendText(path, entry);
    });
    return written ? 0 : -1;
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
    if (QFileInfo(RunLogPath()).isFile()) {
        showText(ReadTextFile(RunLogPath(), true), QString());
        return;
    }
    messagePort().show(QStringLiteral("ログファイルを生成されていません！"), QString(),
                       MessageButtons::Ok, MessageIcon::None);
}

} // namespace quarrix
