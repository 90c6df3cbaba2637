// The main window's start-up, unattended countdown, placement and closing.
#include "core/app_settings.h"
#include "core/atomic_file.h"
#include "core/message_port.h"
#include "core/process_outcome.h"
#include "core/program_folder.h"
#include "core/program_settings.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "crawl/pattern_presets.h"
#include "download/run_log.h"
#include "download/run_report.h"
#include "download/run_tally.h"
#include "net/http_session.h"
#include "net/request_policy.h"
#include "sitelist/auto_run.h"
#include "sitelist/command_line.h"
#include "sitelist/url_list_entry.h"
#include "sitelist/url_list_file_commands.h"
#include "sitelist/window_caption.h"
#include "ui/main_window.h"
#include "ui/site_editor_area.h"
#include "ui/tray_icon.h"

#include <QCloseEvent>
#include <QComboBox>

#include <algorithm>
#include <cstdio>

namespace quarrix {
namespace {

constexpr int kPatternDropItems = 20;

void showStartupError(const QString& text) {
    processOutcome().startupFailed = true;
    messagePort().show(text, QStringLiteral("エラー発生"), MessageButtons::Ok,
                       MessageIcon::Critical);
}

bool hasRowToRun(const QStringList& rows) {
    return std::any_of(rows.cbegin(), rows.cend(),
                       [](const QString& row) { return !RowHasNothingToRun(row); });
}

QString unwritableFolderError(const QString& folder) {
    return QStringLiteral("プログラムのフォルダに書き込めません。\n\n") + folder;
}

// A line that cannot be used keeps its setting's default and is said, never asked about: an
// unattended run must not wait on a box for it.
void readProgramSettings() {
    QStringList problems;
    ReadProgramSettings(&problems);
    // Without an archive there is nothing to skip by: the run fetches what the rows say.
    const ProgramSettings settings = programSettings();
    if (settings.skipArchived && !settings.archive)
        problems.append(QStringLiteral("skip archived passes over nothing: archive is 0, so no "
                                       "archive is read"));
    for (const QString& problem : problems)
        std::fputs((QStringLiteral("quarrix: ") + problem + u'\n').toLocal8Bit().constData(),
                   stderr);
}

} // namespace

void MainWindow::Form_Load(const QString& commandLine) {
    clock_.start();
    model_.clock.tick();

    setWindowPlacementPort(this);
    // A write of the settings that a kill cut short left its temporary beside them.
    RemoveLeftTemporaries(SettingsFilePath());
    QString settingsError;
    const bool settingsFailed = ReadSettings(&settingsError);
    readProgramSettings();

    const PatternPresetLoad presets = LoadPatternPresets();
    EditControls& c = model_.urlList.controls;
    c.cmbUrl_SubPattern.setItems(presets.presets.cmbUrl_SubPattern);
    c.cmbFilePattern.setItems(presets.presets.cmbFilePattern);

    setRequestPolicy(RequestPolicyOf(programSettings(), ProgramFolder()));

    // Without a writable folder neither the settings nor the log can be kept; that says more than
    // the preset file that could not be read there.
    const QString folder = ProgramFolder();
    const bool folderFailed = !settingsFailed && !FolderWritable(folder);
    if (folderFailed) {
        settingsError = unwritableFolderError(folder);
    } else if (!settingsFailed && presets.failed) {
        // An unreadable preset file is reported like any other start-up failure: the error
        // number and its description.
        settingsError = QStringLiteral("75 パス/ファイル アクセス エラーです。");
    }

    // After a start-up error the window opens for interactive use: no unattended run.
    if (settingsFailed || folderFailed || presets.failed) {
        showStartupError(settingsError);
    } else {
        UrlListModel& list = model_.urlList;
        const CommandLineResult line =
            ProcessCommandLine(commandLine, ProgramFolder(), [&list](const QString& path) {
                return list.ReadUrlListFile(path) != UrlListReadStatus::Loaded;
            });
        model_.setDebugMode(line.DebugMode);
        if (!line.UrlListPath.isEmpty())
            list.setUrlListPath(line.UrlListPath);
        if (!line.error.isEmpty()) {
            showStartupError(line.error);
        } else if (line.request.AutoMode == 1) {
            if (!list.UrlListPath().isEmpty() && !hasRowToRun(list.rows())) {
                // An empty file, or one in another encoding (UTF-16), gives no row: a run would
                // do nothing and report success.
                showStartupError(
                    QStringLiteral("実行するファイルが指定されていない、もしくは不正です！\n\n") +
                    list.UrlListPath());
            } else if (!list.UrlListPath().isEmpty()) {
                autoRunRequest() = line.request;
                if (autoRunRequest().UseTaskTray == 1)
                    tray_->add();
                autoStart_.start();
                // Without a time the first tick starts the run; nobody needs to wait a second for
                // it. Queued, so it runs once the window is shown and the event loop turns.
                if (autoRunRequest().AutoStartTime.isEmpty())
                    QTimer::singleShot(0, this, [this] {
                        if (autoStart_.isActive())
                            Timer_AutoStart_Timer();
                    });
            } else {
                showStartupError(
                    QStringLiteral("実行するファイルが指定されていない、もしくは不正です！"));
            }
        }
    }

    c.Opt.select(0);
    model_.showListCaption();
    site_->cmbFilePattern->setMaxVisibleItems(kPatternDropItems);
}

void MainWindow::Timer_AutoStart_Timer() {
    AutoRunRequest& request = autoRunRequest();
    const CountdownStep step =
        NextCountdownStep(request.AutoStartTime, LocalNow(), runState().CancelRequested);
    switch (step.kind) {
    case CountdownStep::Start:
        startUnattendedRun();
        return;
    case CountdownStep::Cancel:
        autoStart_.stop();
        model_.frmMain.setCaption(ProgramTitle());
        runState().CancelRequested = false;
        request.reset();
        return;
    case CountdownStep::Wait:
        // The title changes every second; a log reader wants the wait once.
        if (!countdownEchoed_)
            EchoLine(step.remainingText);
        countdownEchoed_ = true;
        model_.frmMain.setCaption(step.remainingText);
        tray_->setTip(step.remainingText);
        return;
    }
}

void MainWindow::startUnattendedRun() {
    autoStart_.stop();
    model_.ChkStandby.setVisible(true);
    const QString running = QStringLiteral("ダウンロード実行中");
    model_.frmMain.setCaption(running);
    tray_->setTip(running);
    runLong([this] {
        // As for a run started by the button, Cancel shows for the whole run, also while the first
        // row is listed, and goes when the run is over; the countdown shows it again.
        ShowCancel(true);
        commands_.RunBulkDownload(model_);
        ShowCancel(false);
        // The log is whole before the outcome, the report and the exit status are decided.
        FinishLogWrites();
        ProcessOutcome& outcome = processOutcome();
        // A listed file the server did not give was asked for and is not there.
        outcome.filesFailed = runState().RunHadErrors || runTally().notFound > 0;
        // A fatal stop and Cancel both leave the request set after the last row.
        outcome.runStoppedEarly = runState().CancelRequested;
        if (autoRunRequest().UseTaskTray == 1)
            tray_->remove();
        model_.frmMain.setCaption(ProgramTitle());
        commands_.RunCompletionStep(model_);
        ShowFailedFileCount();
        EndRunReport(ExitStatusOf(outcome));
        PublishRunReport(ReportFilePath());
        runState().CancelRequested = false;
        // A cancelled countdown leaves it shown.
        ShowCancel(false);
        model_.ChkStandby.setChecked(false);
        model_.ChkStandby.setVisible(false);
        autoRunRequest().reset();
        // Nobody is there to use the window afterwards, whatever the command line said.
        if (endAfterUnattendedRun_ && !closed_ && !closePending_)
            closeWithoutQuestions();
    });
}

void MainWindow::placeWindow(QRect normal) {
    setGeometry(normal);
}

QRect MainWindow::normalGeometry() const {
    // Before the window is first shown the normal rectangle is the one it was given.
    const QRect normal = QMainWindow::normalGeometry();
    return normal.isValid() ? normal : geometry();
}

bool MainWindow::askToSaveBeforeClosing() {
    UrlListModel& list = model_.urlList;
    if (!list.isDirty())
        return true;
    const MessageAnswer answer = messagePort().show(
        QStringLiteral("ＵＲＬリストが変更されています。\n保存しますか？"),
        QStringLiteral("未保存"), MessageButtons::YesNoCancel, MessageIcon::Question);
    if (answer == MessageAnswer::Cancel)
        return false;
    // The program closes even when this save is cancelled or fails.
    if (answer == MessageAnswer::Yes)
        SaveUrlList(list);
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closed_) {
        event->accept();
        return;
    }
    if (closePending_ || (askBeforeClosing_ && !askToSaveBeforeClosing())) {
        event->ignore();
        return;
    }
    runState().CancelRequested = true;
    if (runDepth_ > 0) {
        // The run notices the request at its next check, and a capture in it ends its tool as
        // Cancel does; closing ends when the run has unwound.
        closePending_ = true;
        event->ignore();
        return;
    }
    commands_.CloseCaptureTool();
    event->accept();
    finishClosing();
}

void MainWindow::closeWithoutQuestions() {
    askBeforeClosing_ = false;
    close();
}

void MainWindow::finishClosing() {
    closePending_ = false;
    closed_ = true;
    clock_.stop();
    autoStart_.stop();
    WriteSettings();
    WriteProgramSettingsIfChanged();
    commands_.EndProgram();
}

} // namespace quarrix
