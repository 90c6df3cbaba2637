/*
 * Builds the file list for the current URL list row and reports the outcome in the status line, in
 * messages and as a result code. GenerateList wraps BuildFileList with the busy and cancel state;
 * BuildFileList wraps buildList with a view batch, exception handling and the progress reset.
 * buildList settles the cases that need no crawl first, then fetches the root page and hands the
 * rest to a SiteCrawl. hiddenDuplicates_ is shared by them: zeroed at the start, set after a full
 * crawl and read for the closing status text.
 */
#include "crawl/file_list_generator.h"

#include "core/app_settings.h"

#include "core/application_title.h"
#include "core/debug_mode.h"
#include "core/message_port.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "crawl/file_list_row.h"
#include "crawl/modified_date.h"
#include "crawl/page_cache.h"
#include "crawl/site_crawl.h"
#include "crawl/url_resolution.h"
#include "sitelist/url_list_model.h"

#include <optional>

namespace quarrix {
namespace {

void showNotice(const QString& text) {
    messagePort().show(text, ApplicationTitle(), MessageButtons::Ok, MessageIcon::None);
}

bool listsDayWithoutUrl(const FileListBox& box) {
    for (qsizetype i = 0; i < box.count(); ++i) {
        if (box.row(i)[FileRowLink].isEmpty())
            return true;
    }
    return false;
}

// A root page that gave no text: the reason, for the one line that says so. Cancelling is none.
std::optional<QString> rootFailure(const FetchedPage& root) {
    // Zero and 1 give no reason. Other positive results are shown as HTTP codes, so 404 becomes
    // "HTTP 404"; negative ones are explained by the failure kind.
    if (root.result == 0 || root.result == 1)
        return std::nullopt;
    if (root.result > 0)
        return QStringLiteral("HTTP %1").arg(root.result);
    switch (root.failure) {
    case HttpFailure::TimedOut:
        return QStringLiteral("タイムアウト");
    case HttpFailure::Untrusted:
        return QStringLiteral("証明書を確認できません");
    case HttpFailure::None:
    case HttpFailure::Other:
        break;
    }
    return QStringLiteral("接続できないか、応答がありません");
}

} // namespace

FileListGenerator::FileListGenerator(UrlListModel& urlList, FileList& fileList)
    : urlList_(urlList), fileList_(fileList) {}

void FileListGenerator::requestFocus(const QString& controlName) {
    if (focusRequested)
        focusRequested(controlName);
}

int FileListGenerator::GenerateList(ListMode mode) {
    RunStatus& status = runStatus();
    fileList_.lblUrl_All_Cnt.setCaption(QString());
    SetStatus(QStringLiteral("Listing　・・・・・"), StatusBlack);
    // Cleared before the build starts, or a cancel left from an earlier run would count against
    // this one.
    runState().CancelRequested = false;
    status.cancelVisible = true;
    SetBusyState(true);
    fileList_.enablePlayForMode(mode);

    const int result = BuildFileList(mode);

    FileListBox& box = fileList_.lstUrl_All;
    // After a failure, or when nothing was generated, the selection is left alone and the count
    // label stays blank.
    if (result == GenerationDone || result == GenerationIncomplete) {
        box.setAllSelected(true);
        fileList_.lblUrl_All_Cnt.setCaption(box.isEmpty() ? QString()
                                                          : QString::number(box.count()));
    }
    status.cancelVisible = false;
    status.cancelCaption = QStringLiteral("キャンセル");
    status.lblFile.clear();
    // BuildFileList has already written the closing text; it is written again here so that a
    // cancel can replace it.
    SetStatus(runState().CancelRequested ? kCancelledStatus : endOfListingText(), StatusBlack);
    SetBusyState(false);
    status.setEnabled(QStringLiteral("cmdAllDownload(0)"), mode == ListMode::Files);
    fileList_.enableDownloadForMode(mode);
    status.notify();
    return result;
}

int FileListGenerator::BuildFileList(ListMode mode) {
    int result = GenerationFailed;
    // Reset here because buildList has many early returns, and a count from the previous run would
    // otherwise show in the status line.
    hiddenDuplicates_ = 0;
    {
        // The view hears of the rows in batches, not once per row.
        FileListBatch batch(fileList_.lstUrl_All);
        // In debug mode an exception goes on to the caller instead of turning into a message and
        // an emptied list.
        if (DebugMode()) {
            result = buildList(mode);
        } else {
            try {
                result = buildList(mode);
            } catch (const std::exception& error) {
                messagePort().show(RunTimeErrorText(error), QStringLiteral("エラー発生"),
                                   MessageButtons::Ok, MessageIcon::Critical);
                // Rows added before the exception are removed while the batch is still open, so
                // the view gets this together with the other changes.
                fileList_.lstUrl_All.clear();
                result = GenerationFailed;
            }
        }
    }
    RunStatus& status = runStatus();
    status.progressVisible = false;
    status.fileProgress = 0;
    status.overallProgress = 0;
    SetStatus(endOfListingText(), StatusBlack);
    return result;
}

QString FileListGenerator::endOfListingText() const {
    if (hiddenDuplicates_ == 0)
        return QString();
    return QStringLiteral("同名のため除外したファイル %1 件（TreeFolder で一覧できます）")
        .arg(hiddenDuplicates_);
}

int FileListGenerator::buildList(ListMode mode) {
    RunStatus& status = runStatus();
    status.lblFile.clear();
    SetStatus(QStringLiteral("リスト生成中・・・"), StatusBlack);
    const DateValue now = ClockTextNow();
    const EditControls& c = urlList_.controls;

    // Tells apart two situations without a current row: nothing typed asks the user to select a
    // row, while typed text asks for a row to be added first, then filled in.
    if (urlList_.currentIndex() < 0) {
        const bool nothingTyped =
            c.txtDescription.text().isEmpty() && c.txtUrl_Root.text().isEmpty() &&
            c.cmbUrl_SubPattern.text().isEmpty() && c.cmbFilePattern.text().isEmpty();
        showNotice(nothingTyped
                       ? QStringLiteral("URL リストを選択して下さい。")
                       : QStringLiteral("リストに追加（リストで右クリック→追加（下））後に入力"
                                        "して下さい。"));
        requestFocus(QStringLiteral("lstTargetUrl"));
        return GenerationNothing;
    }
    const QString rootUrl = c.txtUrl_Root.text();
    if (rootUrl.isEmpty()) {
        showNotice(QStringLiteral("URL が空白です！"));
        requestFocus(QStringLiteral("txtUrl_Root"));
        return GenerationNothing;
    }
    // The date-format rows are the list. A format that gave a day no URL (too long, a date that
    // cannot be written) asked for a file the list does not have.
    if (c.dateFormatMode()) {
        // This mode returns before box.clear(), since the rows already in the list are the result
        // and clearing would lose them.
        if (c.txtFileFormat.text().isEmpty() || !listsDayWithoutUrl(fileList_.lstUrl_All))
            return GenerationDone;
        // The index is zero-based and the message counts from one: index 0 is reported as row 1.
        EchoLine(QStringLiteral("URL 書式から URL を作れない日があります（長すぎるか、日付を書けま"
                                "せん）: 行 %1")
                     .arg(urlList_.currentIndex() + 1));
        return GenerationIncomplete;
    }

    FileListBox& box = fileList_.lstUrl_All;
    box.clear();
    // Without a sub-URL pattern and a file pattern there is nothing to search for, so the root
    // address becomes the single row and no page is fetched.
    if (c.cmbUrl_SubPattern.text().isEmpty() && c.cmbFilePattern.text().isEmpty()) {
        box.appendRow(AddressOnlyRow(rootUrl));
        return GenerationDone;
    }
    // Placeholder rows for the time of the root fetch; the box.clear() after it takes them out
    // before results are added.
    box.appendRow(NoteRow(QString()));
    box.appendRow(NoteRow(QStringLiteral("ＵＲＬ リスト生成中・・・")));
    SiteCrawl generation(SiteSettingsOf(c, appSettings()), fileList_, mode, now);
    generation.letEventsRun();
    status.cancelEnabled = true;

    const std::shared_ptr<const FetchedPage> root = generation.pages().fetch(rootUrl);
    const QString rootPageBase = PageBaseAddressOf(root->baseElement(), rootUrl);
    // The crawl prefers the fetch's finalUrl and falls back to rootPageBase when that is empty,
    // whereas txtUrl_RootBase gets rootPageBase in both cases.
    generation.setRootBase(root->finalUrl.isEmpty() ? rootPageBase : root->finalUrl, rootUrl);
    txtUrl_RootBase.setText(rootPageBase);

    box.clear();
    // A root page that cannot be read leaves nothing to list; without a window nobody would know
    // why the row gave nothing.
    if (const std::optional<QString> reason = rootFailure(*root);
        reason && !runState().CancelRequested) {
        EchoLine(QStringLiteral("ルートページを読めません: %1（%2）").arg(rootUrl, *reason));
        return GenerationFailed;
    }
    // The root page is processed by itself before the crawl, so a negative result there fails the
    // whole generation, and rows it may have added are cleared.
    if (generation.ProcessPage(generation.seedEntry()) < 0) {
        box.clear();
        return GenerationFailed;
    }
    generation.CrawlPage(rootUrl, 0);
    generation.finishFiles();
    // Read after finishFiles, when the crawl's work is over; the failure returns above leave the
    // count at zero.
    hiddenDuplicates_ = generation.hiddenDuplicates();
    // A pattern failure during the crawl keeps the rows found so far and is passed on through the
    // result code.
    return generation.patternFailed() ? GenerationIncomplete : GenerationDone;
}

} // namespace quarrix
