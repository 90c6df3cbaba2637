#include "download/bulk_run.h"

#include "capture/streaming_tool.h"
#include "core/app_settings.h"
#include "core/message_port.h"
#include "desktop/text_in_editor.h"
#include "download/completion_step.h"
#include "download/drive_table.h"
#include "download/file_operations.h"
#include "download/run_log.h"
#include "download/run_state.h"
#include "download/run_status.h"
#include "download/site_download.h"
#include "sitelist/auto_run.h"
#include "sitelist/url_list_entry.h"

namespace quarrix {
namespace {

const QString kDefaultCompletionWord = QStringLiteral("スタンバイ");
const QString kCloseWord = QStringLiteral("閉じる");

int activeRuns = 0;

class ActiveRun {
public:
    ActiveRun() { ++activeRuns; }
    ~ActiveRun() { --activeRuns; }
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;
};

void setCancelShown(bool shown) {
    RunStatus& status = runStatus();
    status.cancelVisible = shown;
    if (!shown)
        status.cancelCaption = QStringLiteral("キャンセル");
    status.notify();
}

void showLog(DownloadWindow& window) {
    const QString text = ReadTextFile(RunLogPath(), true);
    if (window.showText)
        window.showText(text, QString());
    else
        ShowTextInNotepad(text, QString());
}

void prepareCompletionBox(CheckControl& box) {
    const QString& action = autoRunRequest().CompletionAction;
    if (!action.isEmpty() && action != kCloseWord) {
        box.setCaption(action);
        box.setChecked(true);
    } else {
        box.setCaption(kDefaultCompletionWord);
    }
    box.setToolTip(QStringLiteral("Trawlix終了後にＰＣを「") + box.caption() +
                   QStringLiteral("」状態にします。"));
    box.setVisible(true);
}

void downloadSelection(DownloadWindow& window) {
    if (WriteLog(QStringLiteral("Start"), true) != 0) {
        SetStatus(QString(), StatusBlack);
        return;
    }
    DownloadSelectedFiles(window);
    const RunState& state = runState();
    if (!state.RunHadErrors)
        SetStatus(QStringLiteral("処理終了"), StatusBlue);
    else if (!FileExists(RunLogPath()).isEmpty() && !state.CancelRequested)
        showLog(window);
}

void downloadAllRows(DownloadWindow& window) {
    if (WriteLog(QStringLiteral("Start - ") + kBulkRowActive, true) != 0) {
        SetStatus(QString(), StatusBlack);
        return;
    }
    prepareCompletionBox(window.ChkStandby);
    UrlListModel& urlList = window.urlList;
    const int rows = urlList.rowCount();
    for (int i = 0; i < rows; ++i) {
        // Passed over without being loaded: a list file's row number far beyond its last row
        // leaves every row before it empty, and there is nothing to report about them.
        if (RowHasNothingToRun(urlList.rows()[i]))
            continue;
        urlList.setCurrentIndex(i);
        if (urlList.controls.ChkSkip.value() != 0)
            continue;
        DownloadUrlListRow(window);
        if (runState().CancelRequested)
            break;
    }
    if (runState().RunHadErrors)
        SetStatus(QStringLiteral("異常終了"), StatusRed);
}

void runCommand(DownloadWindow& window, int index) {
    const ActiveRun active;
    setCancelShown(true);
    window.ChkStandby.setVisible(index == DownloadAll);
    BuildDriveTable();
    Label& count = window.fileList.lblUrl_All_Cnt;
    count.setCaption(QString());

    if (index != DownloadSelected) {
        const MessageAnswer answer = messagePort().show(
            QStringLiteral("全てのＵＲＬリストからTrawlixします。よろしいですか？"),
            QStringLiteral("Trawlix"), MessageButtons::OkCancel, MessageIcon::Question);
        if (answer == MessageAnswer::Ok) {
            RunDownload(window, index);
            RunCompletionStep(window);
        }
    } else {
        RunDownload(window, DownloadSelected);
    }

    autoRunRequest().reset();
    runState().CancelRequested = false;
    setCancelShown(false);
    window.ChkStandby.setChecked(false);
    window.ChkStandby.setVisible(false);
    const qsizetype rows = window.fileList.lstUrl_All.count();
    count.setCaption(rows > 0 ? QString::number(rows) : QString());
}

} // namespace

bool DownloadRunActive() {
    return activeRuns > 0;
}

void RunDownload(DownloadWindow& window, int index) {
    const ActiveRun active;
    SetBusyState(true);
    SetStatus(QString(), StatusBlack);
    runState().RunHadErrors = false;
    PresetStreamingToolPath();
    if (index == DownloadSelected)
        downloadSelection(window);
    else
        downloadAllRows(window);
    SetBusyState(false);
    runStatus().lblFile.clear();
    runStatus().notify();
}

void DownloadUrlListRow(DownloadWindow& window) {
    RunState& state = runState();
    state.BulkRowActive = kBulkRowActive;
    state.CancelRequested = false;
    if (window.BuildFileList)
        window.BuildFileList(ListMode::Files);
    if (!state.CancelRequested) {
        window.fileList.lstUrl_All.setAllSelected(true);
        DownloadSelectedFiles(window);
    }
    state.BulkRowActive.clear();
    SetStatus(QStringLiteral("- 処理終了 -"), StatusBlack);
}

void cmdAllDownload_Click(DownloadWindow& window, int index) {
    if (DownloadRunActive())
        return;
    runCommand(window, index);
    if (appSettings().autoClose == 1)
        CloseProgram(window);
}

} // namespace quarrix
