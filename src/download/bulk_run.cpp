#include "download/bulk_run.h"

#include "capture/streaming_tool.h"
#include "core/app_settings.h"
#include "core/message_port.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "crawl/file_list_generator.h"
#include "desktop/text_in_editor.h"
#include "download/completion_step.h"
#include "download/run_log.h"
#include "download/run_report.h"
#include "download/run_tally.h"
#include "download/site_download.h"
#include "files/drive_table.h"
#include "files/file_operations.h"
#include "sitelist/auto_run.h"
#include "sitelist/url_list_entry.h"

namespace quarrix {
namespace {

const QString kDefaultCompletionWord = QStringLiteral("スタンバイ");
const QString kCloseWord = QStringLiteral("閉じる");

// A count, not a flag, because runCommand and RunDownload each hold an ActiveRun: with a flag, the
// end of the inner one would report the run as over while the completion step is still going on.
int activeRuns = 0;

class ActiveRun {
public:
    ActiveRun() { ++activeRuns; }
    ~ActiveRun() { --activeRuns; }
    // A copy would count down at its end without having counted up.
    ActiveRun(const ActiveRun&) = delete;
    ActiveRun& operator=(const ActiveRun&) = delete;
};

void showLog(RunContext& run) {
    FinishLogWrites();
    const QString text = ReadTextFile(RunLogPath(), true);
    if (run.showText)
        run.showText(text, QString());
    else
        ShowTextInNotepad(text, QString());
}

// Ticks the box for a requested action other than closing. The close word needs no tick, since
// RunCompletionStep closes the program for any requested word. Without such an action the tick
// stays as it was.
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

void downloadSelection(RunContext& run) {
    // WriteLog has said why the run does not start.
    if (WriteLog(QStringLiteral("Start"), true) != 0)
        return;
    DownloadSelectedFiles(run);
    const RunState& state = runState();
    // Only a run that went to its end is "finished"; one that was stopped says so.
    if (state.FatalStop)
        SetStatus(QStringLiteral("異常終了"), StatusRed);
    else if (RunCancelledByUser())
        SetStatus(kCancelledStatus, StatusBlack);
    else if (!state.RunHadErrors)
        SetStatus(QStringLiteral("処理終了"), StatusBlue);
    else if (!FileExists(RunLogPath()).isEmpty() && !state.CancelRequested)
        showLog(run);
}

void downloadAllRows(RunContext& run) {
    if (WriteLog(QStringLiteral("Start - ") + kBulkRowActive, true) != 0)
        return;
    prepareCompletionBox(run.ChkStandby);
    UrlListModel& urlList = run.urlList;
    const int rows = urlList.rowCount();
    for (int i = 0; i < rows; ++i) {
        // Passed over without being loaded: a list file's row number far beyond its last row
        // leaves every row before it empty, and there is nothing to report about them.
        if (RowHasNothingToRun(urlList.rows()[i]))
            continue;
        urlList.setCurrentIndex(i);
        if (urlList.controls.ChkSkip.value() != 0)
            continue;
        DownloadUrlListRow(run);
        if (runState().CancelRequested)
            break;
    }
    if (runState().RunHadErrors)
        SetStatus(QStringLiteral("異常終了"), StatusRed);
    NotifyRunOutcome(runState());
}

void runCommand(RunContext& run, int index) {
    const ActiveRun active;
    ShowCancel(true);
    run.ChkStandby.setVisible(index == DownloadAll);
    BuildDriveTable();
    Label& count = run.fileList.lblUrl_All_Cnt;
    count.setCaption(QString());

    if (index != DownloadSelected) {
        const MessageAnswer answer = messagePort().show(
            QStringLiteral("全てのＵＲＬリストからTrawlixします。よろしいですか？"),
            QStringLiteral("Trawlix"), MessageButtons::OkCancel, MessageIcon::Question);
        if (answer == MessageAnswer::Ok) {
            RunDownload(run, index);
            // The run has stopped: Cancel goes before its last entries reach the disk, which the
            // completion step (a shutdown perhaps) waits for.
            ShowCancel(false);
            FinishLogWrites();
            RunCompletionStep(run);
            ShowFailedFileCount();
        }
    } else {
        RunDownload(run, DownloadSelected);
        ShowCancel(false);
        FinishLogWrites();
        ShowFailedFileCount();
    }

    autoRunRequest().reset();
    runState().CancelRequested = false;
    ShowCancel(false);
    run.ChkStandby.setChecked(false);
    run.ChkStandby.setVisible(false);
    const qsizetype rows = run.fileList.lstUrl_All.count();
    count.setCaption(rows > 0 ? QString::number(rows) : QString());
}

} // namespace

bool DownloadRunActive() {
    return activeRuns > 0;
}

void RunDownload(RunContext& run, int index) {
    const ActiveRun active;
    SetBusyState(true);
    SetStatus(QString(), StatusBlack);
    runState().RunHadErrors = false;
    runState().FatalStop = false;
    runTally() = RunTally{};
    StartRunReport();
    PresetStreamingToolPath();
    if (index == DownloadSelected)
        downloadSelection(run);
    else
        downloadAllRows(run);
    SetBusyState(false);
    runStatus().lblFile.clear();
    runStatus().notify();
}

void DownloadUrlListRow(RunContext& run) {
    RunState& state = runState();
    state.BulkRowActive = kBulkRowActive;
    state.CancelRequested = false;
    const RunTally before = runTally();
    const EditControls& row = run.urlList.controls;
    const int listed = run.BuildFileList ? run.BuildFileList(ListMode::Files) : GenerationDone;
    // A row that could not be listed, or only in part, is a failure of the run like a file's.
    if ((listed == GenerationFailed || listed == GenerationIncomplete) && !state.CancelRequested) {
        runTally().countRowFailure(row.txtUrl_Root.text());
        state.RunHadErrors = true;
    }
    if (!state.CancelRequested) {
        run.fileList.lstUrl_All.setAllSelected(true);
        DownloadSelectedFiles(run);
    }
    AddRowReport(row.txtDescription.text(), row.txtUrl_Root.text(), before);
    state.BulkRowActive.clear();
    SetStatus(RunCancelledByUser() ? kCancelledStatus : QStringLiteral("- 処理終了 -"),
              StatusBlack);
}

void cmdAllDownload_Click(RunContext& run, int index) {
    if (DownloadRunActive())
        return;
    runCommand(run, index);
    // Checked after runCommand has returned, when its ActiveRun is gone and the controls are
    // reset.
    if (appSettings().autoClose == 1)
        CloseProgram(run);
}

} // namespace quarrix
