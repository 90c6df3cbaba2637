#include "capture/tool_capture.h"

#include "automation/window_text.h"
#include "capture/asf_capture.h"
#include "capture/capture_port.h"
#include "capture/capture_tool_window.h"
#include "capture/captured_file.h"
#include "capture/stream_address.h"
#include "capture/stream_get_settings.h"
#include "capture/streaming_tool.h"
#include "capture/vlc_capture.h"
#include "core/app_settings.h"
#include "core/message_port.h"
#include "core/program_folder.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/window_system_port.h"
#include "desktop/launching.h"
#include "files/file_operations.h"

#include <QDir>

#include <cstdio>

namespace quarrix {
namespace {

const QString kMissingToolText =
    QStringLiteral("VLC media player　がインストールされていないようです。\r\n\r\n"
                   "ASX(ストリーミング形式）のダウンロードには、VLC media player が必要です。\r\n"
                   "VLC のダウンロードサイト（窓の杜）に接続しましょうか？");

bool isToolName(const QString& name) {
    return name.compare(kVlcProgramName, Qt::CaseInsensitive) == 0 ||
           name.compare(kGetAsfStreamProgramName, Qt::CaseInsensitive) == 0;
}

int missingTool() {
    const MessageAnswer answer =
        messagePort().show(kMissingToolText, QStringLiteral("VLC未インストール"),
                           MessageButtons::YesNoDefaultNo, MessageIcon::Question);
    if (answer == MessageAnswer::Yes)
        ShellOpen(kVlcDownloadPage);
    return CaptureToolMissing;
}

// A tool that tells nothing is watched until it ends, stalls or is cancelled.
class SilentWindow final : public WatchedCapture {
public:
    explicit SilentWindow(WindowHandle window) : window_(window) {}
    // A window without a class name counts as gone; closeToolWindow relies on the same test.
    bool exists() override { return !WindowClassName(window_).isEmpty(); }
    // Status and ratio are left untouched, as this window offers nothing to read.
    void read(QString&, float&) override {}

private:
    WindowHandle window_;
};

void reportNotStarted(const QString& line) {
    // Where status lines go to stderr anyway, the status line says it there.
    if (!StatusEchoed())
        std::fputs((QStringLiteral("quarrix: ") + line + u'\n').toLocal8Bit().constData(), stderr);
    SetStatus(line, StatusRed);
}

int captureInWindow(const QString& toolPath, const QString& source, const QString& saveFile,
                    bool streamGet) {
    // A tool driven through its window would run on unseen, and stay after the capture. It is
    // there, so the record is that of a tool whose window could not be had, not of a missing one.
    if (!windowSystemPort().hasDisplay()) {
        reportNotStarted(
            FileNameOf(toolPath, QString()) +
            QStringLiteral(" を起動しません: 画面がないので、そのウィンドウを操作できません"));
        return CaptureNoWindow;
    }
    if (streamGet)
        PrepareStreamGet(saveFile, source);
    WindowHandle& window = CaptureToolWindow();
    qint64 started = 0;
    window =
        LaunchProgram(toolPath, QStringList(), LaunchNormal, false, QString(), QString(), &started);
    if (window == 0 || window == -1) {
        window = 0;
        // Nothing would watch or close it: a search cancelled or run out leaves it to us alone.
        windowSystemPort().endProcessById(started);
        return CaptureNoWindow;
    }
    const WindowHandle tool = window;
    WatchEnd end;
    if (WindowClassName(tool) == kStreamGetWindowClass) {
        AsfCapture capture(tool);
        capture.start();
        end = WatchCapture(capture);
    } else {
        SilentWindow capture(tool);
        end = WatchCapture(capture);
    }
    // The main window's closing may have ended the tool and forgotten it meanwhile.
    if (CaptureToolWindow() != 0)
        EndCaptureTool(tool);
    const int result = CheckedCaptureResult(saveFile, end);
    // The tool writes under the save name itself: what does not play is not left there.
    if (result != CaptureComplete)
        DeleteFileWithRetry(saveFile);
    CaptureToolWindow() = 0;
    return result;
}

} // namespace

int CaptureWithConfiguredTool(const QString& url, const QString& saveFile) {
    QString& toolPath = StreamingToolPath();
    toolPath = StreamingToolPathFor(appSettings().streamingTool);
    // The path is empty only for a tool number other than 0 or 1. A tool that is not installed
    // still gives a separator and a name, so the file lookup has to catch that case.
    if (toolPath.isEmpty() || !isToolName(FileExists(toolPath)))
        return missingTool();
    return RunCaptureTool(toolPath, url, saveFile);
}

int RunCaptureTool(const QString& toolPath, const QString& url, const QString& saveFile) {
    QDir::setCurrent(ProgramFolder());
    const QString source = CaptureSourceOf(url).trimmed();
    // A tool given no address plays what lies where it runs.
    if (source.isEmpty()) {
        SetStatus(QStringLiteral("ＵＲＬ無効"), StatusRed);
        return CaptureNothing;
    }
    const QString program = FileNameOf(toolPath, QString());
    if (program.compare(kVlcProgramName, Qt::CaseInsensitive) == 0)
        return CaptureWithVlc(toolPath, source, saveFile);
    return captureInWindow(toolPath, source, saveFile,
                           program.compare(kGetAsfStreamProgramName, Qt::CaseInsensitive) == 0);
}

} // namespace quarrix
