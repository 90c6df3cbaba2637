#include "download/site_download.h"

#include "capture/capture_port.h"
#include "capture/stream_address.h"
#include "core/app_settings.h"
#include "core/date_value.h"
#include "core/message_port.h"
#include "core/path_rules.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/yield_port.h"
#include "crawl/file_list_row.h"
#include "crawl/modified_date.h"
#include "desktop/launching.h"
#include "download/log_records.h"
#include "download/run_log.h"
#include "download/run_tally.h"
#include "download/save_path.h"
#include "download/transfer_meter.h"
#include "files/file_operations.h"
#include "net/file_transfer.h"
#include "net/header_query.h"
#include "sitelist/site_settings.h"

#include <QElapsedTimer>

namespace quarrix {
namespace {

const QString kSiteFrame = QStringLiteral("frSite");
const QString kNotSelectedTitle = QStringLiteral("未選択");

// Codes this run gives itself; the others come from the transfer and the capture.
enum SiteCode : int {
    CodeComplete = 0,
    CodeCancelled = 1,
    CodeExists = 2,
    CodeNothing = 3,
    CodeCaptureSkipped = 4,
    CodeFailedDownload = -2,
    CodeNoFolder = -4,
    CodeDiskFull = 61,
};

// Transfer codes above this are file errors of the local side.
constexpr int kLastTransferCode = 20;

// What the run does after a file.
enum class After { NextFile, EndLoop, FatalStop };

After afterCode(int code) {
    if (code == CodeCancelled)
        return After::EndLoop;
    if (code == CodeNoFolder || code == CodeDiskFull)
        return After::FatalStop;
    return After::NextFile;
}

QString markFor(int code) {
    switch (code) {
    case CodeComplete:
        return kMarkComplete;
    case CodeExists:
    case CodeCaptureSkipped:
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
    case CodeNoFolder:
    case CodeDiskFull:
        return false;
    default:
        return true;
    }
}

// The transfer's fraction goes to lblDone, whose change handler moves the file bar; its bytes
// become the readable progress of the file.
class FileBar final : public TransferProgressPort {
public:
    explicit FileBar(const QString& fileName) : fileName_(fileName) { started_.start(); }
    ~FileBar() override {
        RunStatus& status = runStatus();
        status.transferText.clear();
        status.transferTip.clear();
    }
    void setFileProgress(const QString& fraction) override { lblDone_Change(fraction); }
    void setTransferredBytes(qint64 received, qint64 expected) override {
        // A few readings a second are all a person can read.
        const qint64 now = started_.elapsed();
        if (shownAt_ >= 0 && now - shownAt_ < kReadingMs && received != expected)
            return;
        shownAt_ = now;
        const TransferReading reading = ReadTransfer(fileName_, received, expected, now);
        RunStatus& status = runStatus();
        status.transferText = reading.compact;
        status.transferTip = reading.tip;
        // With a size the fraction that follows shows it.
        if (expected <= 0)
            status.notify();
    }

private:
    static constexpr qint64 kReadingMs = 250;
    QString fileName_;
    QElapsedTimer started_;
    qint64 shownAt_ = -1;
};

bool isStreamAddress(const QString& url) {
    const QString extension = ExtensionOf(url).toLower();
    return extension == u".php" || extension == u".asx" || extension == u".wmv";
}

bool keepExisting(const QString& path, bool overwrite) {
    return !overwrite && !FileExists(path).isEmpty();
}

int fetchOverHttp(const QString& url, const QString& folder, QStringList& fields, bool overwrite) {
    const QString name = SaveFileNameOf(url);
    if (name.isEmpty())
        return CodeNothing;
    const AppSettings& settings = appSettings();
    QString target = folder + PathSeparator();
    if (!settings.addDateFormat.isEmpty() && settings.addDate == 1) {
        // A time the crawl already gave is used as it is, without a zone shift. Without one ("",
        // or "-" from a crawl that did not ask) the server is asked; a file it gives no date has
        // no prefix.
        QString& modified = fields[FileRowModified];
        if (!ParseDateText(modified)) {
            const QString asked = HttpDateText(QueryHttpHeader(url, HeaderLastModified, 0));
            if (!asked.isEmpty())
                modified = asked;
        }
        if (ParseDateText(modified))
            target += DatePrefix(modified, settings.addDateFormat);
    }
    const QString path = target + name;
    if (keepExisting(path, overwrite))
        return CodeExists;
    // The transfer's file takes its name only once complete: a cancelled or failed transfer leaves
    // nothing to delete, and an older copy stays as it was.
    FileBar bar(name);
    const int code = DownloadToFile(url, path, &bar, RunCancelled);
    return code == -1 ? CodeNothing : code;
}

int captureStream(const QString& url, const QString& folder, bool overwrite) {
    QString nameUrl = url;
    if (ExtensionOf(url).toLower() == u".asx") {
        nameUrl = ResolveStreamAddress(url);
        if (nameUrl.isEmpty()) {
            SetStatus(QStringLiteral("ＵＲＬ無効"), StatusRed);
            return CodeNothing;
        }
    }
    const QString name = SaveFileNameOf(nameUrl);
    if (name.isEmpty())
        return CodeNothing;
    QString path = folder + PathSeparator() + name;
    if (appSettings().vlcWmaToMp3 == 1 &&
        ExtensionOf(path).compare(u".wma", Qt::CaseInsensitive) == 0)
        path = path.chopped(4) + QStringLiteral(".mp3");
    if (keepExisting(path, overwrite))
        return CodeExists;
    // The tool is given the listed address; the name comes from the stream it names.
    const int code = CaptureStream(url, path);
    if (runState().CancelRequested)
        DeleteFileWithRetry(path);
    return code;
}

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
          list_(run.fileList.lstUrl_All), bulk_(runState().BulkRowActive == kBulkRowActive) {}

    void run() {
        SetStatus(QString(), StatusBlack);
        setSiteFrameEnabled(false);
        if (!nothingSelected(run_, bulk_)) {
            start();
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

    After downloadRows() {
        // The count is asked each time: rows can be deleted while the run yields.
        for (qsizetype i = 0; i < list_.count(); ++i) {
            if (!list_.isSelected(i))
                continue;
            const After after = downloadRow(i);
            if (after != After::NextFile)
                return after;
            list_.setSelected(i, false);
        }
        return After::NextFile;
    }

    After downloadRow(qsizetype i) {
        list_.setListIndex(i);
        SetStatus(QStringLiteral("ダウンロード中"), StatusBlack);
        QStringList fields = SplitFileListRow(list_.row(i));
        const QString url = FileUrlOf(fields, site_.root);
        ++processed_;
        RunStatus& status = runStatus();
        status.lblFile = QString::number(processed_) + u'/' + QString::number(selected_);
        status.notify();
        yieldPort().yield(0);
        if (!url.contains(u'/'))
            return After::NextFile;

        const QString folder =
            SaveFolderOf(url, site_.savePath, site_.treeFolder,
                         run_.rootBase ? run_.rootBase() : QString(), site_.root);
        const bool overwrite = site_.overwrite;
        if (CreateFolderTree(folder) != 0)
            lastCode_ = CodeNoFolder;
        else if (isStreamAddress(url))
            lastCode_ = captureStream(url, folder, overwrite);
        else
            lastCode_ = fetchOverHttp(url, folder, fields, overwrite);

        record(i, fields, url, folder);
        const After after = afterCode(lastCode_);
        if (after == After::NextFile) {
            status.overallProgress = double(processed_) / double(selected_);
            status.notify();
        }
        return after;
    }

    void record(qsizetype i, const QStringList& fields, const QString& url, const QString& folder) {
        RunState& state = runState();
        if (lastCode_ == CodeDiskFull)
            siteText_ = DiskFullText(FreeSpaceOf(folder));
        else
            siteText_ += LogRecord(lastCode_, url, folder, state.CancelRequested);
        list_.setRow(i, lastCode_ == CodeFailedDownload ? FailedDownloadRow(fields)
                                                        : MarkFileRow(fields, markFor(lastCode_)));
        runTally().count(lastCode_);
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
    }

    void finish() {
        setSiteFrameEnabled(true);
        lblDone_Change(QString());
        RunStatus& status = runStatus();
        status.progressVisible = false;
        status.fileProgress = 0;
        status.overallProgress = 0;
        status.notify();
        if (lastCode_ != CodeFailedDownload)
            WriteLog(siteText_, false);
    }

    RunContext& run_;
    const SiteSettings site_;
    FileListBox& list_;
    const bool bulk_;
    QString siteText_;
    qsizetype selected_ = 0;
    qsizetype processed_ = 0;
    qsizetype completed_ = 0;
    int lastCode_ = CodeComplete;
};

} // namespace

QString MarkFileRow(QStringList fields, const QString& mark) {
    fields[FileRowMark] = mark;
    QString row;
    for (int i = 0; i < kFileRowFieldCount; ++i)
        row += fields.value(i) + u'\t';
    return row;
}

QString FailedDownloadRow(const QStringList& fields) {
    return QStringList{kMarkFailed, fields.value(FileRowModified), fields.value(FileRowSize),
                       fields.value(FileRowLink), fields.value(FileRowBase)}
        .join(u'\t');
}

void DownloadSelectedFiles(RunContext& run) {
    SiteRun(run).run();
}

} // namespace quarrix
