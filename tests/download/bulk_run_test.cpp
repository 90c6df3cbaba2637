#include "core/notification_port.h"
#include "core/text_file.h"
#include "crawl/current_row_file_list.h"
#include "crawl/date_controls.h"
#include "crawl/file_list_generator.h"
#include "download/bulk_run.h"
#include "download/completion_step.h"
#include "engine_fixture.h"
#include "net/file_transfer.h"
#include "shell/run_wiring.h"
#include "sitelist/auto_run.h"

#include <QMap>
#include <QTemporaryDir>

namespace quarrix {
namespace {

using test::EngineTest;
using test::logEntry;

// logBytes() returns the file undecoded, so the expected text is spelled in the Shift_JIS bytes
// the log holds, two for each of the two characters.
const QByteArray kBulkStart = "Start - \x88\xea\x8a\x87"; // "Start - 一括"

// Replaces the window's callbacks for generation, text display and closing, so a run stays inside
// the test and leaves a record of what it called.
class BulkRunTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // EngineTest::SetUp does not reset the unattended request, and a leftover word from an
        // earlier test would change how this run ends.
        autoRunRequest().reset();
        // The file list of a row: the files the test gave its root page.
        window.BuildFileList = [this](ListMode mode) {
            EXPECT_EQ(mode, ListMode::Files);
            // The root comes from the edit controls, so the run has to make a row current before
            // it generates. A root the test never registered gives an empty list.
            const QString root = urlList.controls.txtUrl_Root.text();
            generated.append(root);
            QList<FileListRow> rows;
            for (const QString& link : filesOf.value(root))
                rows.append(crawlRow(root, link));
            // Unlike listFiles, the stub selects nothing afterwards; the bulk run itself has to
            // get these rows downloaded.
            fileList.lstUrl_All.setRows(rows);
            // Called once the rows are in place, which lets a test look at the controls in the
            // middle of a run.
            if (onGenerate)
                onGenerate();
            return 0;
        };
        window.showText = [this](const QString& text, const QString& title) {
            shownTexts.append(text);
            EXPECT_EQ(title, "");
        };
        // Closing is counted instead of carried out, so tests can tell one close from none or two.
        window.closeProgram = [this] { ++closed; };
    }
    void TearDown() override {
        autoRunRequest().reset();
        EngineTest::TearDown();
    }

    // Adds a row and registers its files under the full root address, so rows of one test need
    // different paths. The skip box is set after addSite because the controls edit the current
    // row, which addSite has just changed.
    QString addRow(const QString& description, const QString& rootPath, const QStringList& files,
                   bool skip = false) {
        const QString root = site.url(rootPath);
        addSite(description, root);
        urlList.controls.ChkSkip.setChecked(skip);
        filesOf.insert(root, files);
        return root;
    }
    QByteArray url(const QString& path) const { return site.url(path).toUtf8(); }
    // The state after a complete click: cancel hidden, standby box hidden and unticked, no cancel
    // pending, no row marked active and the busy controls enabled again. RunDownload alone does
    // not get this far, since hiding the standby box comes later.
    void expectRunControlsReset() {
        const RunStatus& status = runStatus();
        EXPECT_FALSE(status.cancelVisible);
        EXPECT_EQ(status.cancelCaption, QStringLiteral("キャンセル"));
        EXPECT_FALSE(window.ChkStandby.visible());
        EXPECT_EQ(window.ChkStandby.value(), 0);
        EXPECT_FALSE(runState().CancelRequested);
        EXPECT_EQ(runState().BulkRowActive, "");
        for (const QString& name : BusyControlNames())
            EXPECT_TRUE(status.isEnabled(name)) << name.toStdString();
        EXPECT_FALSE(DownloadRunActive());
    }

    QMap<QString, QStringList> filesOf;
    QStringList generated;
    std::function<void()> onGenerate;
    QStringList shownTexts;
    int closed = 0;
    // Collects power requests as pairs of the kind and a flag, in the order they are made.
    test::RecordingPower power;
};

class RecordingNotifications final : public NotificationPort {
public:
    // Joins both parts into one string, so a single comparison covers summary and body.
    void notify(const QString& summary, const QString& body) override {
        shown.append(summary + " | " + body);
    }
    QStringList shown;
};

TEST_F(BulkRunTest, GoesOverEveryRowNotSkippedWithOneSiteTextEach) {
    appSettings().openFolder = 1;
    site.file("/a/a1.mp3", "a1");
    site.file("/c/c1.mp3", "c1");
    const QString rootA = addRow("Site A", "/a/index.html", {"a1.mp3"});
    addRow("Site B", "/b/index.html", {"b1.mp3"}, true);
    const QString rootC = addRow("Site C", "/c/index.html", {"c1.mp3", "c2.mp3"});
    messages.answers = {MessageAnswer::Ok};
    QStringList standby;
    onGenerate = [&] {
        standby << window.ChkStandby.caption() << window.ChkStandby.toolTip();
        EXPECT_TRUE(window.ChkStandby.visible());
        EXPECT_FALSE(runStatus().isEnabled("cmdAllDownload(1)"));
        EXPECT_EQ(runState().BulkRowActive, kBulkRowActive);
        // A second click while the run goes is not taken.
        cmdAllDownload_Click(window, DownloadAll);
    };

    cmdAllDownload_Click(window, DownloadAll);

    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, "Trawlix");
    EXPECT_EQ(messages.shown[0].text,
              QStringLiteral("全てのＵＲＬリストからTrawlixします。よろしいですか？"));
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(generated, QStringList({rootA, rootC}));
    EXPECT_EQ(
        logBytes(),
        logEntry(kBulkStart) +
            logEntry("< Site A >\r\n\r\n  o Complete\r\n    " + url("/a/a1.mp3") + "\r\n\r\n") +
            logEntry("< Site C >\r\n\r\n  o Complete\r\n    " + url("/c/c1.mp3") +
                     "\r\n\r\n  ? Skip - None\r\n    " + url("/c/c2.mp3") + "\r\n\r\n"));
    EXPECT_EQ(standby[0], QStringLiteral("スタンバイ"));
    EXPECT_EQ(standby[1], QStringLiteral("Trawlix終了後にＰＣを「スタンバイ」状態にします。"));
    EXPECT_EQ(test::fileBytes(saved("c1.mp3")), "c1");
    EXPECT_TRUE(desktop.openedFolders.isEmpty());
    EXPECT_TRUE(shownTexts.isEmpty());
    EXPECT_TRUE(power.requests.isEmpty());
    // The file the server did not give is not hidden by the completion step.
    EXPECT_EQ(runStatus().statusText, QStringLiteral("終了（見つからず 1 件）"));
    EXPECT_EQ(runStatus().lblFile, "");
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), "2");
    EXPECT_EQ(closed, 0);
    expectRunControlsReset();
}

// The start entry is written before the rows are looked at, and a skipped row adds no site text.
TEST_F(BulkRunTest, RowsThatAreAllSkippedLeaveOnlyTheStart) {
    addRow("Site A", "/a/index.html", {"a1.mp3"}, true);
    addRow("Site B", "/b/index.html", {"b1.mp3"}, true);
    RunDownload(window, DownloadAll);
    EXPECT_EQ(logBytes(), logEntry(kBulkStart));
    EXPECT_TRUE(generated.isEmpty());
}

// Rows without an address are no error: they get no generation, no log entry and no message, and
// the run still ends normally.
TEST_F(BulkRunTest, RowsWithNeitherRootNorFormatArePassedOverSilently) {
    site.file("/a/a1.mp3", "a1");
    site.file("/c/c1.mp3", "c1");
    const QString rootA = site.url("/a/index.html");
    const QString rootC = site.url("/c/index.html");
    filesOf.insert(rootA, {"a1.mp3"});
    filesOf.insert(rootC, {"c1.mp3"});
    // Row 2 is a gap, row 3 has a name only; the last line makes every row up to its number.
    QTemporaryDir dir;
    const QString list = dir.filePath("list.dat");
    test::plantFile(list, EncodeFileText("1 description = Site A\r\n1 root = " + rootA +
                                         "\r\n3 description = 名前だけ\r\n4 description = Site C"
                                         "\r\n4 root = " +
                                         rootC + "\r\n100000 skip = 0\r\n"));
    ASSERT_EQ(urlList.ReadUrlListFile(list), UrlListReadStatus::Loaded);
    ASSERT_EQ(urlList.rowCount(), 100000);

    RunDownload(window, DownloadAll);

    EXPECT_EQ(generated, QStringList({rootA, rootC}));
    EXPECT_EQ(
        logBytes(),
        logEntry(kBulkStart) +
            logEntry("< Site A >\r\n\r\n  o Complete\r\n    " + url("/a/a1.mp3") + "\r\n\r\n") +
            logEntry("< Site C >\r\n\r\n  o Complete\r\n    " + url("/c/c1.mp3") + "\r\n\r\n"));
    // RunDownload is called without the completion step, which would clear this line. The bulk
    // text has dashes around it, the one for a Download run has none.
    EXPECT_EQ(runStatus().statusText, QStringLiteral("- 処理終了 -"));
    // The rows keep their places, for the file they came from.
    EXPECT_EQ(urlList.rowCount(), 100000);
    // Index 2 is row 3 of the file, the one with only a name; passing over it must not remove it.
    EXPECT_TRUE(urlList.rows()[2].contains(QStringLiteral("名前だけ")));
}

TEST_F(BulkRunTest, ErrorsOfSingleFilesEndTheRunAbnormallyWithoutStoppingIt) {
    // No capture port is set up here, so clip.wmv fails, while Site B after it is still
    // downloaded.
    addRow("Site A", "/a/index.html", {"clip.wmv"});
    site.file("/b/b1.mp3", "b1");
    addRow("Site B", "/b/index.html", {"b1.mp3"});
    RunDownload(window, DownloadAll);
    EXPECT_EQ(generated.size(), 2);
    // The plain text, without a count of failures; the count shows up in the tests that go through
    // the click handler.
    EXPECT_EQ(runStatus().statusText, QStringLiteral("異常終了"));
    EXPECT_EQ(runStatus().statusColour, StatusRed);
    EXPECT_EQ(test::fileBytes(saved("b1.mp3")), "b1");
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(BulkRunTest, CancelDuringARowEndsTheRunAndTheTickedCompletion) {
    RecordingNotifications notifications;
    setNotificationPort(&notifications);
    site.file("/a/1.mp3", QByteArray(200000, 'x'), {.stallAfter = 1000});
    addRow("Site A", "/a/index.html", {"1.mp3", "2.mp3"});
    addRow("Site B", "/b/index.html", {"b1.mp3"});
    messages.answers = {MessageAnswer::Ok};
    yields.onYield = [&](int) {
        if (!runState().CancelRequested && site.streamedBytes("/a/1.mp3") >= 1000) {
            window.ChkStandby.setChecked(true);
            cmdCancel_Click();
        }
    };

    cmdAllDownload_Click(window, DownloadAll);

    EXPECT_EQ(generated.size(), 1);
    EXPECT_EQ(logBytes(), logEntry(kBulkStart) +
                              logEntry("< Site A >\r\n\r\n  - Cancel    " + url("/a/1.mp3")));
    EXPECT_TRUE(power.requests.isEmpty());
    // Not the end of a finished run: the line and the notification say it was cancelled.
    EXPECT_EQ(runStatus().statusText, QStringLiteral("キャンセルしました"));
    EXPECT_EQ(runStatus().statusColour, StatusBlack);
    ASSERT_EQ(notifications.shown.size(), 1);
    EXPECT_TRUE(notifications.shown[0].startsWith("Trawlix キャンセル | "))
        << notifications.shown[0].toStdString();
    expectRunControlsReset();
    setNotificationPort(nullptr);
}

// A Download run that was stopped is not "finished" in blue.
TEST_F(BulkRunTest, AStoppedDownloadRunSaysHowItStopped) {
    site.file("/a/1.mp3", QByteArray(200000, 'x'), {.stallAfter = 1000});
    addSite("Site A", site.url("/a/index.html"));
    listFiles(site.url("/a/index.html"), {"1.mp3"});
    yields.onYield = [&](int) {
        if (!runState().CancelRequested && site.streamedBytes("/a/1.mp3") >= 1000)
            cmdCancel_Click();
    };
    cmdAllDownload_Click(window, DownloadSelected);
    EXPECT_EQ(runStatus().statusText, QStringLiteral("キャンセルしました"));
    EXPECT_EQ(runStatus().statusColour, StatusBlack);
    EXPECT_TRUE(shownTexts.isEmpty());
    expectRunControlsReset();

    // A fatal stop is no cancel: its box has told why, and the line says the run failed.
    yields.onYield = nullptr;
    urlList.controls.txtSavePath.setText("NoSuchVolume7q:/x");
    listFiles(site.url("/a/index.html"), {"1.mp3"});
    cmdAllDownload_Click(window, DownloadSelected);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("続行不可エラー発生"));
    EXPECT_TRUE(runStatus().statusText.startsWith(QStringLiteral("異常終了")))
        << runStatus().statusText.toStdString();
    EXPECT_EQ(runStatus().statusColour, StatusRed);
}

TEST_F(BulkRunTest, AFatalStopInARowEndsTheRun) {
    RecordingNotifications notifications;
    setNotificationPort(&notifications);
    addRow("Site A", "/a/index.html", {"1.mp3"});
    urlList.controls.txtSavePath.setText("NoSuchVolume7q:/x");
    addRow("Site B", "/b/index.html", {"b1.mp3"});
    RunDownload(window, DownloadAll);
    EXPECT_EQ(generated.size(), 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("続行不可エラー発生"));
    EXPECT_TRUE(runState().CancelRequested);
    // The notification tells a failure, not a cancel nobody asked for.
    ASSERT_EQ(notifications.shown.size(), 1);
    EXPECT_TRUE(notifications.shown[0].startsWith("Trawlix 異常終了 | "))
        << notifications.shown[0].toStdString();
    setNotificationPort(nullptr);
}

TEST_F(BulkRunTest, DecliningTheQuestionRunsNothing) {
    // The old log must survive a refusal, so the question has to come before the log is started
    // anew.
    test::plantFile(RunLogPath(), "earlier run");
    addRow("Site A", "/a/index.html", {"a1.mp3"});
    appSettings().autoClose = 1;
    autoRunRequest().AutoMode = 1;
    autoRunRequest().CompletionAction = QStringLiteral("閉じる");
    messages.answers = {MessageAnswer::Cancel};

    cmdAllDownload_Click(window, DownloadAll);

    EXPECT_EQ(logBytes(), "earlier run");
    EXPECT_TRUE(generated.isEmpty());
    EXPECT_EQ(autoRunRequest().AutoMode, 0);
    EXPECT_EQ(autoRunRequest().CompletionAction, "");
    // Auto close still applies after a refusal, and together with the closing word it closes the
    // program once, not twice.
    EXPECT_EQ(closed, 1);
    expectRunControlsReset();
}

TEST_F(BulkRunTest, TheCountdownShowsTenthsAndThenActs) {
    // The caption tells the completion step which action to take, and the tick whether to take it;
    // here both are set by hand in place of a run.
    window.ChkStandby.setCaption(QStringLiteral("スタンバイ"));
    window.ChkStandby.setChecked(true);
    QStringList shown;
    // Each wait of the countdown lands here, so the label is sampled once per step and an early
    // power request would be noticed.
    yields.onYield = [&](int) {
        shown.append(runStatus().lblFile);
        EXPECT_EQ(runStatus().statusText, QStringLiteral("スタンバイ します。"));
        EXPECT_EQ(runStatus().statusColour, StatusRed);
        EXPECT_TRUE(runStatus().cancelVisible);
        EXPECT_TRUE(power.requests.isEmpty());
    };

    RunCompletionStep(window);

    QStringList expected;
    // Fifty values: 49 gives "4.9", 10 gives "1.0" and 0 gives "0.0". With 5000 ms slept in all,
    // that is 100 ms a step.
    for (int tenths = 49; tenths >= 0; --tenths)
        expected.append(QString::number(tenths / 10) + "." + QString::number(tenths % 10));
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(yields.totalSleepMs, 5000);
    ASSERT_EQ(power.requests.size(), 1);
    EXPECT_EQ(power.requests[0], std::make_pair(PowerRequest::Suspend, true));
    EXPECT_FALSE(runStatus().cancelVisible);
    EXPECT_EQ(runStatus().statusText, "");
    EXPECT_EQ(runStatus().lblFile, "");
    EXPECT_EQ(closed, 0);
}

TEST_F(BulkRunTest, CancelStopsTheCountdown) {
    window.ChkStandby.setCaption(QStringLiteral("再起動"));
    window.ChkStandby.setChecked(true);
    autoRunRequest().CompletionAction = QStringLiteral("再起動");
    yields.onYield = [&](int count) {
        if (count == 10)
            cmdCancel_Click();
    };
    RunCompletionStep(window);
    EXPECT_EQ(yields.count, 10);
    EXPECT_TRUE(power.requests.isEmpty());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(runStatus().cancelVisible); // the caller hides it
    EXPECT_EQ(runStatus().statusText, QStringLiteral("キャンセルしました"));
}

// One word of an unattended request with the checkbox state and the power requests it must lead
// to.
struct UnattendedCase {
    const char* name;
    const char* action;
    // The caption the standby box has after the run, which differs from the word when the word
    // names no power action.
    const char* caption;
    int ticked;
    QList<std::pair<PowerRequest, bool>> requests;
};

// The case as the name of its test.
void PrintTo(const UnattendedCase& c, std::ostream* out) {
    *out << c.name;
}

class UnattendedEndTest : public BulkRunTest,
                          public ::testing::WithParamInterface<UnattendedCase> {};

// RunDownload turns the word into caption and tick, and RunCompletionStep acts on these, so the
// two calls must come in this order. The program closes in each case, after a power request or
// without one.
TEST_P(UnattendedEndTest, TheWordChoosesTheActionAndTheProgramCloses) {
    const UnattendedCase& c = GetParam();
    addRow("Site A", "/a/index.html", {});
    autoRunRequest().CompletionAction = QString::fromUtf8(c.action);
    RunDownload(window, DownloadAll);
    EXPECT_EQ(window.ChkStandby.caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(window.ChkStandby.value(), c.ticked);
    EXPECT_TRUE(window.ChkStandby.visible());
    RunCompletionStep(window);
    EXPECT_EQ(power.requests, c.requests);
    // The five seconds of countdown belong to a ticked box; the closing word leaves it unticked
    // and closes without waiting.
    EXPECT_EQ(yields.totalSleepMs, c.ticked ? 5000 : 0);
    EXPECT_EQ(closed, 1);
    // An empty file list logs an empty site text.
    EXPECT_EQ(logBytes(), logEntry(kBulkStart) + logEntry(""));
}

INSTANTIATE_TEST_SUITE_P(
    Words, UnattendedEndTest,
    ::testing::Values(
        UnattendedCase{
            "ShutDown", "シャットダウン", "シャットダウン", 1, {{PowerRequest::PowerOff, true}}},
        UnattendedCase{"Hibernate", "休止", "休止", 1, {{PowerRequest::Hibernate, true}}},
        UnattendedCase{"Close", "閉じる", "スタンバイ", 0, {}}),
    test::CaseName());

TEST_F(BulkRunTest, ADownloadRunShowsTheLogAfterErrorsAndKeepsOnlyTheLatestRun) {
    test::ScriptedCapture capture;
    capture.code = CaptureToolMissing;
    // The scripted capture fails without leaving a file, so the outcome rests on the returned code
    // alone.
    capture.writeFile = false;
    addSite("Site A", site.url("/a/index.html"));
    site.file("/a/1.mp3", "1");
    listFiles(site.url("/a/index.html"), {"clip.wmv", "1.mp3"});

    cmdAllDownload_Click(window, DownloadSelected);

    const QByteArray firstLog = logBytes();
    // The start text of a Download run lacks the bulk suffix.
    EXPECT_TRUE(firstLog.startsWith(logEntry("Start")));
    EXPECT_TRUE(firstLog.contains("  x Error - VLC not installed -5"));
    // Errors make the run show the whole log as text, once.
    EXPECT_EQ(shownTexts, QStringList({logText()}));
    EXPECT_TRUE(messages.shown.isEmpty()); // no question for the Download button
    // The last file came in, yet one failed: the status line says so, with the count.
    EXPECT_EQ(runStatus().statusText, QStringLiteral("異常終了（失敗 1 件）"));
    EXPECT_EQ(runStatus().statusColour, StatusRed);
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), "2");
    expectRunControlsReset();

    shownTexts.clear();
    // A new time gives the second run its own header, so the exact comparison below would catch
    // any entry kept from the first run.
    clock.set(QDateTime(QDate(2011, 5, 11), QTime(1, 2, 3)));
    listFiles(site.url("/a/index.html"), {"1.mp3"});
    cmdAllDownload_Click(window, DownloadSelected);
    // The file was saved by the first run, hence the skip. Five line breaks end the log: two close
    // the site text and three close the entry.
    EXPECT_EQ(logBytes(), "-- 2011/05/11 01:02:03 ----\r\nStart\r\n\r\n\r\n"
                          "-- 2011/05/11 01:02:03 ----\r\n< Site A >\r\n\r\n"
                          "  - Skip - already existed\r\n    " +
                              url("/a/1.mp3") + "\r\n\r\n\r\n\r\n\r\n");
    EXPECT_TRUE(shownTexts.isEmpty());
    EXPECT_EQ(runStatus().statusText, QStringLiteral("処理終了"));
    EXPECT_EQ(runStatus().statusColour, StatusBlue);
}

TEST_F(BulkRunTest, TheEndOfABulkRunIsNotifiedWithItsCountsAndTheLog) {
    RecordingNotifications notifications;
    setNotificationPort(&notifications);
    site.file("/a/a1.mp3", "a1");
    site.file("/a/old.mp3", "old");
    ASSERT_EQ(DownloadToFile(site.url("/a/old.mp3"), saved("old.mp3"), nullptr), 0);
    // Saved, already there, not on the server, and one that cannot be captured.
    addRow("Site A", "/a/index.html", {"a1.mp3", "old.mp3", "gone.mp3", "clip.wmv"});
    messages.answers = {MessageAnswer::Ok};
    cmdAllDownload_Click(window, DownloadAll);
    const QString log = QDir::toNativeSeparators(programDir.filePath("log.txt"));
    EXPECT_EQ(
        notifications.shown,
        QStringList{"Trawlix 終了 | 保存 1 件　スキップ 1 件　見つからず 1 件　失敗 1 件\nログ: " +
                    log});
    // After the completion step, which clears the line, the failures still show.
    EXPECT_EQ(runStatus().statusText, QStringLiteral("異常終了（失敗 1 件、見つからず 1 件）"));
    EXPECT_EQ(runStatus().statusColour, StatusRed);

    // A Download run is no bulk run: no notification. A clean one leaves the status as it was.
    notifications.shown.clear();
    listFiles(site.url("/a/index.html"), {"a1.mp3"});
    cmdAllDownload_Click(window, DownloadSelected);
    EXPECT_TRUE(notifications.shown.isEmpty());
    EXPECT_EQ(runStatus().statusText, QStringLiteral("処理終了"));
    setNotificationPort(nullptr);
}

TEST_F(BulkRunTest, ALogThatCannotBeStartedEndsTheRunAtOnceAndSaysWhy) {
    ASSERT_TRUE(QDir(programDir.path()).mkdir("log.txt"));
    addRow("Site A", "/a/index.html", {"a1.mp3"});
    listFiles(site.url("/a/index.html"), {"a1.mp3"});
    for (int index : {int(DownloadSelected), int(DownloadAll)}) {
        SetStatus("before", StatusBlack);
        RunDownload(window, index);
        EXPECT_TRUE(runStatus().statusText.startsWith("ログを書き込めません: " + RunLogPath()))
            << runStatus().statusText.toStdString();
        EXPECT_EQ(runStatus().statusColour, StatusRed);
        EXPECT_TRUE(site.seen().isEmpty());
        EXPECT_TRUE(generated.isEmpty());
        EXPECT_TRUE(runStatus().isEnabled("txtSavePath"));
    }
}

TEST_F(BulkRunTest, AutoCloseClosesAfterADownloadRun) {
    appSettings().autoClose = 1;
    addSite("Site A", site.url("/a/index.html"));
    // No file list was made, so the run ends with a message about the empty selection, and the
    // program closes all the same.
    cmdAllDownload_Click(window, DownloadSelected);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(messages.shown.size(), 1); // nothing selected
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), "");
}

} // namespace
} // namespace quarrix

namespace quarrix {
namespace {

// The whole engine: rows crawled by the real generation, then downloaded.
class GeneratedBulkRunTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Puts the real generator in the window's generation step, so each row's page is fetched
        // and parsed.
        UseFileListGenerator(window, generator);
    }
    // Adds a row that crawls to depth 1 for .mp3 links and keeps the folder tree. The values go
    // into the row addSite has just made current.
    void addCrawledSite(const QString& description, const QString& root) {
        addSite(description, root);
        EditControls& c = urlList.controls;
        c.cmbUrl_SubPattern.setText("");
        c.cmbDepth.setText("1");
        c.cmbFilePattern.setText(".mp3");
        c.ChkTreeFolder.setChecked(true);
    }
    // These members refer to the two lists of the base fixture, which are built before them and
    // destroyed after them.
    FileListGenerator generator{urlList, fileList};
    CurrentRowFileList rowFiles{urlList, fileList};
    DateControls dates{urlList, fileList};
};

TEST_F(GeneratedBulkRunTest, CrawlsEachRowAndKeepsItsLayout) {
    test::TestSite cdn;
    site.page("/a/index.html", "<a href=\"x.mp3\">x</a> <a href=\"sub/y.mp3\">y</a> <a href=\"" +
                                   cdn.url("/z.mp3") + "\">z</a>");
    site.file("/a/x.mp3", "x");
    site.file("/a/sub/y.mp3", "y");
    cdn.file("/z.mp3", "z");
    site.page("/b/index.html", "<a href=\"w.mp3\">w</a>");
    site.file("/b/w.mp3", "w");
    addCrawledSite("Site A", site.url("/a/index.html"));
    addCrawledSite("Site B", site.url("/b/index.html"));
    urlList.controls.txtSavePath.setText(saved("b"));
    messages.answers = {MessageAnswer::Ok};

    cmdAllDownload_Click(window, DownloadAll);

    // The port's colon is no character of a folder name.
    const QString cdnHost = "127.0.0.1_" + QString::number(cdn.port());
    EXPECT_EQ(savedEntries(),
              QStringList({"b", "b/w.mp3", "sub", "sub/y.mp3", "x.mp3", "zz-External",
                           "zz-External/" + cdnHost, "zz-External/" + cdnHost + "/z.mp3"}));
    const QString log = logText();
    EXPECT_EQ(log.count("  o Complete"), 4) << log.toStdString();
    EXPECT_FALSE(runState().RunHadErrors);
    EXPECT_EQ(messages.shown.size(), 1);
}

// A row in the date-format mode downloads the days its format names, fetching no page for them,
// between rows that are crawled.
TEST_F(GeneratedBulkRunTest, DateFormatRowsDownloadTheirDays) {
    site.page("/a/index.html", "<a href=\"x.mp3\">x</a>");
    site.file("/a/x.mp3", "x");
    site.file("/d/20110508.mp3", "8");
    site.file("/d/20110509.mp3", "9");
    addCrawledSite("Site A", site.url("/a/index.html"));
    // Added without the crawl settings, and the site has no page at this root, so a crawl of the
    // row would find nothing.
    addSite("Days", site.url("/d/"));
    EditControls& c = urlList.controls;
    c.txtSavePath.setText(saved("days"));
    c.txtFileFormat.setText(site.url("/d/{yyyymmdd}.mp3"));
    // Days counted back from the fixture's clock, 10 May 2011: 2 gives 20110508 and 1 gives
    // 20110509, the two files planted above.
    c.cmbBefore[0].setText("2");
    c.cmbBefore[1].setText("1");
    c.Opt.select(1);
    messages.answers = {MessageAnswer::Ok};

    cmdAllDownload_Click(window, DownloadAll);

    EXPECT_EQ(savedEntries(),
              QStringList({"days", "days/20110508.mp3", "days/20110509.mp3", "x.mp3"}));
    // One file from the crawled row and two from the date row.
    EXPECT_EQ(logText().count("  o Complete"), 3) << logText().toStdString();
    EXPECT_FALSE(runState().RunHadErrors);
    EXPECT_EQ(messages.shown.size(), 1);
}

} // namespace
} // namespace quarrix
