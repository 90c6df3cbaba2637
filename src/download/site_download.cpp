#include "download/site_download.h"

#include "core/app_settings.h"
#include "core/message_port.h"
#include "core/off_thread.h"
#include "core/program_folder.h"
#include "core/program_settings.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/transfer_parallelism.h"
#include "core/yield_port.h"
#include "crawl/file_list_box.h"
#include "crawl/file_list_row.h"
#include "desktop/launching.h"
#include "download/download_archive.h"
#include "download/file_job.h"
#include "download/log_records.h"
#include "download/run_log.h"
#include "download/run_tally.h"
#include "download/save_path.h"
#include "download/site_codes.h"
#include "download/transfer_meter.h"
#include "files/file_operations.h"
#include "net/event_pacing.h"
#include "net/http_session.h"
#include "net/transfer_slots.h"
#include "sitelist/site_settings.h"

#include <QElapsedTimer>

#include <deque>
#include <memory>
#include <optional>

namespace quarrix {
namespace {

const QString kSiteFrame = QStringLiteral("frSite");
const QString kNotSelectedTitle = QStringLiteral("未選択");

// How far ahead of the file recorded next the run may take up rows, per transfer: enough to keep
// every transfer busy past a slow file, few enough that the files waiting for their turn stay few.
constexpr size_t kRowsAheadPerTransfer = 4;
// How long one step waits for the network when nothing is due.
constexpr int kStepWaitMs = 10;
// Rounds the record of a file lets its commit on the file worker run before it waits for it.
constexpr int kCommitRoundsAtMost = 64;

// What the run does after a file.
enum class After { NextFile, EndLoop, FatalStop };

After afterCode(int code) {
    if (!EndsTheRun(code))
        return After::NextFile;
    return code == CodeCancelled ? After::EndLoop : After::FatalStop;
}

QString markFor(int code) {
    switch (code) {
    case CodeComplete:
        return kMarkComplete;
    case CodeExists:
    case CodeCaptureSkipped:
    case CodeNotModified:
    case CodeArchived:
    case CodeDiskFull:
        return kMarkSkipped;
    case CodeNothing:
        return kMarkNothing;
    case CodeCancelled:
        return kMarkCancelled;
    default:
        return kMarkFailed;
    }
}

bool isRunError(int code) {
    switch (code) {
    case CodeComplete:
    case CodeCancelled:
    case CodeExists:
    case CodeNothing:
    case CodeCaptureSkipped:
    case CodeNotModified:
    case CodeArchived:
    case CodeNoFolder:
    case CodeDiskFull:
        return false;
    default:
        return true;
    }
}

// The transfer's fraction goes to lblDone, whose change handler moves the file bar; its bytes
// become the readable progress of the file the bar follows.
class FileBar final : public TransferProgressPort {
public:
    ~FileBar() override { clearReading(); }

    // The bar now follows the file of this address.
    void follow(const QString& url) {
        clearReading();
        url_ = url;
        fileName_.clear();
        started_.start();
        shownAt_ = -1;
    }

    void setFileProgress(const QString& fraction) override { lblDone_Change(fraction); }
    void setTransferredBytes(qint64 received, qint64 expected) override {
        // Only the window shows the reading: without one, thousands of small files a second
        // would have it made for nobody.
        if (StatusEchoed())
            return;
        // A few readings a second are all a person can read.
        const qint64 now = started_.isValid() ? started_.elapsed() : 0;
        if (shownAt_ >= 0 && now - shownAt_ < kReadingMs && received != expected)
            return;
        shownAt_ = now;
        if (fileName_.isEmpty())
            fileName_ = SaveFileNameOf(url_);
        const TransferReading reading = ReadTransfer(fileName_, received, expected, now);
        RunStatus& status = runStatus();
        status.transferText = reading.compact;
        status.transferTip = reading.tip;
        // With a size the fraction that follows shows it.
        if (expected <= 0)
            status.notify();
    }

private:
    static void clearReading() {
        RunStatus& status = runStatus();
        status.transferText.clear();
        status.transferTip.clear();
    }

    static constexpr qint64 kReadingMs = 250;
    QString url_;
    QString fileName_;
    QElapsedTimer started_;
    qint64 shownAt_ = -1;
};

// Nothing to download: says so outside a bulk run. True when the run ends here.
bool nothingSelected(RunContext& run, bool bulk) {
    const FileListBox& list = run.fileList.lstUrl_All;
    QString text;
    QString focus;
    if (list.isEmpty()) {
        text = QStringLiteral("ファイルリスト作成されていません！\r\n\r\n"
                              "[URLリスト]項目を選択⇒[ファイルリスト生成]⇒ファイル選択　"
                              "後に再度実行して下さい。");
        focus = QStringLiteral("lstTargetUrl");
    } else if (list.selectedCount() == 0) {
        text = QStringLiteral("ファイルリストが選択されていません！\r\n\r\n"
                              "ファイルを選択後に再度実行して下さい。");
        focus = QStringLiteral("lstUrl_All");
    } else {
        return false;
    }
    if (!bulk) {
        messagePort().show(text, kNotSelectedTitle, MessageButtons::Ok, MessageIcon::Warning);
        if (run.setFocus)
            run.setFocus(focus);
    }
    return true;
}

void setSiteFrameEnabled(bool enabled) {
    runStatus().setEnabled(kSiteFrame, enabled);
    runStatus().notify();
}

class SiteRun {
public:
    explicit SiteRun(RunContext& run)
        : run_(run), site_(SiteSettingsOf(run.urlList.controls, appSettings())),
          rootBase_(run.rootBase ? run.rootBase() : QString()), list_(run.fileList.lstUrl_All),
          bulk_(runState().BulkRowActive == kBulkRowActive) {}

    void run() {
        const ProgramFolderHold programFolder;
        SetStatus(QString(), StatusBlack);
        setSiteFrameEnabled(false);
        if (!nothingSelected(run_, bulk_)) {
            start();
            // Off, the file is not even opened: a run then leaves no trace of one.
            if (programSettings().archive) {
                // An earlier site's archive may still be writing its last rows in the background:
                // this site must find them. The wait lets events run.
                FinishBackgroundWork();
                archive_ = std::make_unique<DownloadArchive>(DownloadArchivePath(),
                                                             skipArchived_ || site_.overwrite);
            }
            if (downloadRows() == After::FatalStop)
                stopFatally();
            else
                afterLoop();
        }
        finish();
    }

private:
    void start() {
        runState().CancelRequested = false;
        RunStatus& status = runStatus();
        status.cancelVisible = true;
        status.progressVisible = true;
        status.overallProgress = 0;
        status.notify();
        selected_ = list_.selectedCount();
        siteText_ = SiteTextHeader(site_.description);
    }

    // Files are taken up in list order, several at once, and recorded in list order: a file that
    // ends early waits for the ones before it. With one transfer at a time this is the plain loop.
    After downloadRows() {
        const int total = ParallelTransfers();
        const size_t window = total == 1 ? 1 : size_t(total) * kRowsAheadPerTransfer;
        std::deque<std::unique_ptr<FileJob>> jobs;
        TransferSlots slots;
        decltype(JobRound::earlierPaths) earlierPaths;
        const auto commits = std::make_shared<CommitChain>();
        qsizetype next = 0;
        bool announced = false;
        int commitRounds = 0;
        for (;;) {
            admit(jobs, next, window);
            if (jobs.empty())
                return After::NextFile;
            FileJob& head = *jobs.front();
            if (!announced) {
                announce(head);
                announced = true;
            }
            // Rounds come thousands a second: the list of paths keeps its room from the last one.
            earlierPaths.clear();
            JobRound round{
                .slots = slots, .commits = commits, .earlierPaths = std::move(earlierPaths)};
            const unsigned long takesBefore = slots.takes();
            for (const std::unique_ptr<FileJob>& job : jobs)
                job->advance(round);
            earlierPaths = std::move(round.earlierPaths);
            // What the round started goes out at once, not after commits and yields, or its
            // server would sit idle meanwhile; and without a wait, since that step may end
            // transfers that only the next round gives their slots' next files.
            const bool started = slots.takes() != takesBefore;
            // While the head's file takes its name on the file worker the transfers go on, for
            // a few rounds before the record waits for it: a wait for each file cost the thread
            // a sleep and a wake-up.
            const bool committing = head.committing() && commitRounds < kCommitRoundsAtMost;
            commitRounds = committing ? commitRounds + 1 : 0;
            if (!head.done() || committing) {
                sharedHttpSession().drive(started || committing ? 0 : kStepWaitMs);
                yieldBetweenSteps();
                continue;
            }
            if (started)
                sharedHttpSession().drive(0);
            if (!head.hasUrl()) {
                list_.setSelected(head.row(), false);
            } else {
                lastCode_ = head.finish();
                const After after = afterCode(lastCode_);
                if (after != After::NextFile) {
                    // The files after it leave nothing behind, also not on the disk whose free
                    // space the record tells.
                    QStringList madeFolders;
                    for (auto job = jobs.begin() + 1; job != jobs.end(); ++job)
                        (*job)->abandon(madeFolders);
                    jobs.erase(jobs.begin() + 1, jobs.end());
                    RemoveEmptyFolders(madeFolders);
                    settle(head);
                    return after;
                }
                settle(head);
            }
            jobs.pop_front();
            announced = false;
        }
    }

    // Takes up the selected rows after the last one taken, up to `window` waiting at once. After
    // a cancel a row is taken up only to be the next one recorded, as it would be one by one; a
    // stream waits until it is the only one, and nothing is taken up while it runs.
    void admit(std::deque<std::unique_ptr<FileJob>>& jobs, qsizetype& next, size_t window) {
        // The count is asked each time: rows can be deleted while the run yields.
        while (next < list_.count() && jobs.size() < window) {
            if (!jobs.empty() && (runState().CancelRequested || jobs.back()->isStream()))
                return;
            if (!list_.isSelected(next)) {
                ++next;
                continue;
            }
            auto job = std::make_unique<FileJob>(next, list_.row(next), site_, rootBase_,
                                                 JobArchive{archive_.get(), skipArchived_},
                                                 folders_.get());
            if (job->isStream() && !jobs.empty())
                return;
            jobs.push_back(std::move(job));
            ++next;
        }
    }

    // The file whose outcome comes next: the list shows it and the count includes it.
    void announce(FileJob& job) {
        list_.setListIndex(job.row());
        SetStatus(QStringLiteral("ダウンロード中"), StatusBlack);
        ++processed_;
        RunStatus& status = runStatus();
        status.lblFile = QString::number(processed_) + u'/' + QString::number(selected_);
        status.notify();
        bar_.follow(job.url());
        job.setProgress(&bar_);
        // Small files come thousands a second; events that ran a moment ago need not run again.
        yieldPort().yieldStep();
    }

    // Records a file whose outcome is known.
    void settle(FileJob& job) {
        // The row's mark and its deselection reach the list's views as one change.
        const FileListBatch batch(list_);
        const qsizetype i = job.row();
        record(i, job.takeFileRow(), job.url(), job.folder(), job.serverGaveNothing(),
               job.savedBytes());
        if (afterCode(lastCode_) == After::NextFile) {
            RunStatus& status = runStatus();
            status.overallProgress = double(processed_) / double(selected_);
            status.notify();
            list_.setSelected(i, false);
        }
    }

    void record(qsizetype i, FileListRow row, const QString& url, const QString& folder,
                bool serverGaveNothing, qint64 savedBytes) {
        RunState& state = runState();
        if (lastCode_ == CodeDiskFull)
            siteText_ = DiskFullText(FreeSpaceOf(folder));
        else
            AppendLogRecord(siteText_, lastCode_, url, folder, state.CancelRequested);
        list_.setRow(i, lastCode_ == CodeFailedDownload
                            ? FailedDownloadRow(row)
                            : MarkFileRow(std::move(row), markFor(lastCode_)));
        runTally().count(lastCode_, serverGaveNothing, url, savedBytes);
        if (isRunError(lastCode_))
            state.RunHadErrors = true;
        if (lastCode_ == CodeComplete)
            ++completed_;
        if (lastCode_ == CodeExists)
            SetStatus(QStringLiteral("alreay exist"), StatusBlack);
        else if (lastCode_ == CodeCancelled)
            SetStatus(QStringLiteral("Cancel"), StatusBlack);
    }

    void afterLoop() {
        if (lastCode_ == CodeComplete)
            SetStatus(QStringLiteral("ダウンロード完了"), StatusBlue);
        else if (lastCode_ < 0)
            SetStatus(OutcomeLine(lastCode_, runState().CancelRequested), StatusRed);
        if (!bulk_ && completed_ > 0 && appSettings().openFolder == 1)
            OpenFolderWindow(site_.savePath);
    }

    void stopFatally() {
        messagePort().show(siteText_, QStringLiteral("続行不可エラー発生"), MessageButtons::Ok,
                           MessageIcon::Critical);
        runState().CancelRequested = true;
        runState().FatalStop = true;
    }

    void finish() {
        // Writing the last rows, closing the file (a checkpoint with its syncs) and the log are
        // left to the one background thread, in that order, so the archive holds what the site
        // saved before its log says so, and neither a run's end nor a cancel holds the window
        // for a batch's commit. Whatever reads them waits for that.
        if (archive_)
            RunInBackground([archive = std::shared_ptr<DownloadArchive>(std::move(archive_))] {});
        setSiteFrameEnabled(true);
        lblDone_Change(QString());
        RunStatus& status = runStatus();
        status.progressVisible = false;
        status.fileProgress = 0;
        status.overallProgress = 0;
        status.notify();
        if (lastCode_ != CodeFailedDownload)
            AppendLogLater(siteText_);
        // Closing the moves' watch and freeing the folders' name lists take tens of milliseconds
        // after a long list.
        RunInBackground([folders = std::shared_ptr<SaveFolders>(std::move(folders_))] {});
    }

    RunContext& run_;
    const SiteSettings site_;
    const QString rootBase_;
    FileBar bar_;
    FileListBox& list_;
    const bool bulk_;
    QString siteText_;
    qsizetype selected_ = 0;
    qsizetype processed_ = 0;
    qsizetype completed_ = 0;
    int lastCode_ = CodeComplete;
    const bool skipArchived_ = programSettings().skipArchived;
    std::unique_ptr<DownloadArchive> archive_;
    std::unique_ptr<SaveFolders> folders_ = std::make_unique<SaveFolders>();
};

} // namespace

FileListRow MarkFileRow(FileListRow row, const QString& mark) {
    row.set(FileRowMark, mark);
    row.textFields = kFileRowFieldCount + 1;
    return row;
}

FileListRow FailedDownloadRow(const FileListRow& row) {
    return FileListRow{
        {kMarkFailed, row[FileRowModified], row[FileRowSize], row[FileRowLink], row[FileRowBase]},
        FileRowBase + 1};
}

void DownloadSelectedFiles(RunContext& run) {
    SiteRun(run).run();
}

} // namespace quarrix
