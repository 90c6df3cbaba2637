/*
 * Runs whole downloads of a file list against a local test server and checks what each run leaves
 * behind: the log, the marks in the rows, the saved files, the run state and the status shown. A
 * test puts files on the server, fills and selects the list, starts the run and then reads the
 * results. Where something must happen in the middle of a run, a hook called while the run yields
 * does it. Stream addresses go to a scripted capture instead of a real tool. A run deselects the
 * rows it has dealt with, so a second run in the same test has to select them again.
 */
#include "download/log_records.h"
#include "download/site_download.h"
#include "engine_fixture.h"
#include "net/partial_file.h"
#include "support/command_run.h"
#include "support/file_rows.h"
#include "support/scoped_env.h"

#include <QFileInfo>
#include <QStorageInfo>
#include <cerrno>
#include <unistd.h>

namespace quarrix {
namespace {

using test::EngineTest;
using test::logEntry;

// Adds one site whose page lies in "/a/", so relative names in the lists become addresses below
// that folder. The base class has to be set up first, as the site's address comes from its server.
class SiteDownloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        addSite("Site A", site.url("/a/index.html"));
        page = site.url("/a/index.html");
    }
    QString fileUrl(const QString& path) const { return site.url(path); }
    QByteArray url(const QString& path) const { return fileUrl(path).toUtf8(); }
    QString page;
};

// One run goes through five outcomes, and none of them stops the files that follow. The marks are
// "o" for saved, "?" for nothing to fetch, "-" for a file already there and "x" for an error.
TEST_F(SiteDownloadTest, EachFileIsLoggedMarkedAndDeselected) {
    site.file("/a/one.mp3", "1111");
    site.file("/a/old.mp3", "new");
    test::plantFile(saved("old.mp3"), "old");
    // A folder that has the file's name cannot be replaced by a file. That file ends in error 75,
    // and the folder is still there afterwards.
    ASSERT_TRUE(QDir(saveDir.path()).mkdir("folder.mp3"));
    site.file("/a/folder.mp3", "in the way");
    site.file("/a/last.mp3", "2");
    // The ".." entry names no file, so it is reported in the same way as the missing one.
    listFiles(page, {"one.mp3", "missing.mp3", "old.mp3", "..", "folder.mp3", "last.mp3"});

    DownloadSelectedFiles(window);

    EXPECT_EQ(logBytes(), logEntry("< Site A >\r\n\r\n"
                                   "  o Complete\r\n    " +
                                   url("/a/one.mp3") +
                                   "\r\n\r\n"
                                   "  ? Skip - None\r\n    " +
                                   url("/a/missing.mp3") +
                                   "\r\n\r\n"
                                   "  - Skip - already existed\r\n    " +
                                   url("/a/old.mp3") +
                                   "\r\n\r\n"
                                   "  ? Skip - None\r\n    " +
                                   url("/a/..") +
                                   "\r\n\r\n"
                                   "  x Error 75\r\n    " +
                                   url("/a/folder.mp3") +
                                   "\r\n\r\n"
                                   "  o Complete\r\n    " +
                                   url("/a/last.mp3") + "\r\n\r\n"));
    const FileListBox& list = fileList.lstUrl_All;
    EXPECT_EQ(list.row(0), MarkFileRow(crawlRow(page, "one.mp3"), "o"));
    EXPECT_TRUE(list.rowText(0).endsWith(u'\t'));
    EXPECT_EQ(QStringList({mark(0), mark(1), mark(2), mark(3), mark(4), mark(5)}),
              QStringList({"o", "?", "-", "?", "x", "o"}));
    EXPECT_EQ(list.selectedCount(), 0);
    EXPECT_EQ(test::fileBytes(saved("one.mp3")), "1111");
    EXPECT_EQ(test::fileBytes(saved("old.mp3")), "old");
    // The existing copy is noticed before the server is asked, so skipping costs no request.
    EXPECT_EQ(site.requests("/a/old.mp3"), 0);
    EXPECT_EQ(savedEntries(), QStringList({"folder.mp3", "last.mp3", "old.mp3", "one.mp3"}));
    EXPECT_TRUE(runState().RunHadErrors);

    const RunStatus& status = runStatus();
    EXPECT_EQ(status.statusText, QStringLiteral("ダウンロード完了"));
    EXPECT_EQ(status.statusColour, StatusBlue);
    EXPECT_EQ(status.lblFile, "6/6");
    EXPECT_FALSE(status.progressVisible);
    EXPECT_EQ(status.overallProgress, 0);
    EXPECT_EQ(status.lblDone, "");
    EXPECT_TRUE(status.isEnabled("frSite"));
    EXPECT_TRUE(status.cancelVisible); // the caller hides it
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(desktop.openedFolders.isEmpty());
}

// A connection that breaks off in the middle of a body is an error of the run, not a file the
// server did not have: logged with its number, and the older copy stays.
TEST_F(SiteDownloadTest, TheRunKeepsTheRowSettingsItStartedWith) {
    // Edits that reach the controls while the run yields (a view that is not locked, a script)
    // change neither where the files go nor whether they overwrite.
    site.file("/a/one.mp3", "1111");
    site.file("/a/two.mp3", "2222");
    test::plantFile(saved("two.mp3"), "old");
    QTemporaryDir elsewhere;
    listFiles(page, {"one.mp3", "two.mp3"});
    // The hook runs while the download is going on and changes the live controls. If the run read
    // them again for the second file, that file would go to the other folder or replace "old".
    yields.onYield = [&](int) {
        urlList.controls.txtSavePath.setText(elsewhere.path());
        urlList.controls.ChkOverWrite.setChecked(true);
        urlList.controls.txtDescription.setText("changed");
    };

    DownloadSelectedFiles(window);

    EXPECT_EQ(test::fileBytes(saved("one.mp3")), "1111");
    EXPECT_EQ(test::fileBytes(saved("two.mp3")), "old");
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_TRUE(logText().contains("< Site A >"));
}

TEST_F(SiteDownloadTest, ABrokenOffTransferIsAnErrorAndKeepsTheOlderCopy) {
    // The server promises 300000 bytes and closes after 150000. The old copy may be replaced only
    // by a complete body, so it has to survive even though overwriting is on.
    site.file("/a/cut.mp3", QByteArray(300000, 'c'), {.dropAfter = 150000});
    test::plantFile(saved("cut.mp3"), "old");
    urlList.controls.ChkOverWrite.setChecked(true);
    listFiles(page, {"cut.mp3"});

    DownloadSelectedFiles(window);

    EXPECT_EQ(logBytes(),
              logEntry("< Site A >\r\n\r\n  x Error 57\r\n    " + url("/a/cut.mp3") + "\r\n\r\n"));
    EXPECT_EQ(mark(0), "x");
    EXPECT_TRUE(runState().RunHadErrors);
    EXPECT_EQ(test::fileBytes(saved("cut.mp3")), "old");
    EXPECT_EQ(savedEntries(), QStringList({"cut.mp3"}));
}

TEST_F(SiteDownloadTest, ProgressIsShownWhileTheRunGoes) {
    // This is exactly two blocks of 102400 bytes, so the file's fraction goes from 0.5 to 1.
    site.file("/a/1.mp3", QByteArray(204800, 'x'));
    site.file("/a/2.mp3", "2");
    listFiles(page, {"1.mp3", "2.mp3"});
    QStringList counts;
    QList<double> overall;
    QStringList fractions;
    QList<double> fileBar;
    bool frameLocked = true;
    // The observer runs inside the download and sees every intermediate status, which is gone by
    // the time the run returns. It stores a count when the text changes and a fraction when it is
    // new, so repeated notices add nothing.
    runStatus().addObserver([&] {
        const RunStatus& status = runStatus();
        if (status.lblFile.isEmpty())
            return;
        if (counts.isEmpty() || counts.back() != status.lblFile) {
            counts.append(status.lblFile);
            overall.append(status.overallProgress);
        }
        if (!status.lblDone.isEmpty() && !fractions.contains(status.lblDone)) {
            fractions.append(status.lblDone);
            fileBar.append(status.fileProgress);
            frameLocked = frameLocked && !status.isEnabled("frSite") && status.progressVisible;
        }
    });
    DownloadSelectedFiles(window);
    EXPECT_EQ(counts, QStringList({"1/2", "2/2"}));
    // The overall bar counts the files finished before the current one: 0 of 2 during the first
    // and 1 of 2 during the second.
    EXPECT_EQ(overall, QList<double>({0.0, 0.5}));
    EXPECT_TRUE(frameLocked);
    // A short last block counts as a whole one; the bar stops at its frame.
    EXPECT_EQ(fractions, QStringList({"0.500", "1.000", "102400.000"}));
    EXPECT_EQ(fileBar, QList<double>({0.5, 1.0, 1.0}));
    EXPECT_EQ(runStatus().fileProgress, 0);
    EXPECT_EQ(runStatus().lblDone, "");
}

TEST_F(SiteDownloadTest, FilesThatAllExistAreSkippedWithTheirStatus) {
    site.file("/a/x.mp3", "new");
    test::plantFile(saved("x.mp3"), "old");
    listFiles(page, {"x.mp3"});
    DownloadSelectedFiles(window);
    EXPECT_EQ(logBytes(), logEntry("< Site A >\r\n\r\n  - Skip - already existed\r\n    " +
                                   url("/a/x.mp3") + "\r\n\r\n"));
    EXPECT_EQ(mark(0), "-");
    EXPECT_EQ(runStatus().statusText, "alreay exist");
    EXPECT_EQ(runStatus().statusColour, StatusBlack);

    // Without selecting the row again, the second run would find nothing to do, because the first
    // one deselected it. Overwriting then replaces the copy that was skipped before.
    urlList.controls.ChkOverWrite.setChecked(true);
    fileList.lstUrl_All.setAllSelected(true);
    DownloadSelectedFiles(window);
    EXPECT_EQ(test::fileBytes(saved("x.mp3")), "new");
}

TEST_F(SiteDownloadTest, CancelDuringATransferEndsTheLoopAndKeepsNoPart) {
    // One after the other, the file after the cancelled one is never asked for.
    SetParallelTransfers(1);
    site.file("/a/1.mp3", "1");
    // The body stops after 1000 bytes, which keeps the transfer open until the hook cancels it.
    // The result does not depend on how fast the machine is.
    site.file("/a/2.mp3", QByteArray(200000, 'x'), {.stallAfter = 1000});
    site.file("/a/3.mp3", "3");
    listFiles(page, {"1.mp3", "2.mp3", "3.mp3"});
    yields.onYield = [&](int) {
        // The state is looked at first so that Cancel is pressed once, though the hook may be
        // called again before the run ends.
        if (!runState().CancelRequested && site.streamedBytes("/a/2.mp3") >= 1000)
            cmdCancel_Click();
    };
    DownloadSelectedFiles(window);

    // The cancelled file's address follows on the same line and ends the entry, with no line break
    // after it, unlike the lines of finished files.
    EXPECT_EQ(logBytes(), logEntry("< Site A >\r\n\r\n  o Complete\r\n    " + url("/a/1.mp3") +
                                   "\r\n\r\n  - Cancel    " + url("/a/2.mp3")));
    // A cancelled file gets a blank as its mark, while one that was not reached keeps an empty
    // mark. Both stay selected, so that the user can start the run again for the rest.
    EXPECT_EQ(QStringList({mark(0), mark(1), mark(2)}), QStringList({"o", " ", ""}));
    EXPECT_EQ(fileList.lstUrl_All.selectedRows(), QList<qsizetype>({1, 2}));
    EXPECT_EQ(site.requests("/a/3.mp3"), 0);
    EXPECT_EQ(savedEntries(), QStringList({"1.mp3"}));
    EXPECT_EQ(runStatus().statusText, "Cancel");
    // A cancel by the user is not counted as an error of the run.
    EXPECT_FALSE(runState().RunHadErrors);
    EXPECT_TRUE(runState().CancelRequested);
}

// Overwriting is on and the new body has begun to arrive, but the older copy must not be touched
// before the transfer is complete.
TEST_F(SiteDownloadTest, ACancelledOverwriteKeepsTheOlderCopy) {
    site.file("/a/2.mp3", QByteArray(200000, 'x'), {.stallAfter = 1000});
    test::plantFile(saved("2.mp3"), "older copy");
    urlList.controls.ChkOverWrite.setChecked(true);
    listFiles(page, {"2.mp3"});
    yields.onYield = [&](int) {
        if (site.streamedBytes("/a/2.mp3") >= 1000)
            cmdCancel_Click();
    };
    DownloadSelectedFiles(window);
    EXPECT_EQ(mark(0), " ");
    EXPECT_EQ(test::fileBytes(saved("2.mp3")), "older copy");
    EXPECT_EQ(savedEntries(), QStringList({"2.mp3"}));
}

struct FolderFailureCase {
    const char* name;
    QString savePath; // "{s}" is the save folder
};

// The case as the name of its test.
void PrintTo(const FolderFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class FolderFailureTest : public SiteDownloadTest,
                          public ::testing::WithParamInterface<FolderFailureCase> {};

// If the folder cannot be made, no later file could be saved either, so the run ends at the first
// file. It sets the cancel flag but not the error flag, and the message box shows the same text as
// the log.
TEST_P(FolderFailureTest, StopsTheRunWithTheMessageAndTheRecord) {
    test::plantFile(saved("file"), "a file, not a folder");
    QString savePath = GetParam().savePath;
    savePath.replace("{s}", saveDir.path());
    urlList.controls.txtSavePath.setText(savePath);
    site.file("/a/1.mp3", "1");
    site.file("/a/2.mp3", "2");
    listFiles(page, {"1.mp3", "2.mp3"});

    DownloadSelectedFiles(window);

    // The second line is indented by 38 blanks and gives the save path as it was typed, with a
    // volume name not resolved.
    const QByteArray siteText = "< Site A >\r\n\r\n  x Error - failure to create folder -4    " +
                                url("/a/1.mp3") + "\r\n" + QByteArray(38, ' ') + savePath.toUtf8();
    EXPECT_EQ(logBytes(), logEntry(siteText));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("続行不可エラー発生"));
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(siteText));
    EXPECT_EQ(mark(0), "x");
    EXPECT_EQ(mark(1), "");
    // The folder is made before a transfer begins, so the server sees no request for either file.
    EXPECT_EQ(site.requests("/a/1.mp3") + site.requests("/a/2.mp3"), 0);
    EXPECT_TRUE(runState().CancelRequested);
    EXPECT_FALSE(runState().RunHadErrors);
    EXPECT_TRUE(runStatus().isEnabled("frSite"));
    EXPECT_FALSE(runStatus().progressVisible);
}

// The first path needs a folder below something that is a plain file; the second names a volume
// that no mount has. Both end with code -4.
INSTANTIATE_TEST_SUITE_P(Folders, FolderFailureTest,
                         ::testing::Values(FolderFailureCase{"AFileInTheWay", "{s}/file/music"},
                                           FolderFailureCase{"AVolumeNoFilesystemCarries",
                                                             "NoSuchVolume7q:/music"}),
                         test::CaseName());

// A full disk: a small tmpfs where we may mount one, else a write that the system refuses.
// With one transfer at a time and with several.
class DiskFullTest : public SiteDownloadTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SiteDownloadTest::SetUp();
        SetParallelTransfers(GetParam());
        // Mounting needs root, which is why the user is checked first. If the mount is refused as
        // well, the other branch makes writing fail with ENOSPC.
        if (geteuid() == 0 && QDir(saveDir.path()).mkdir("small") &&
            test::RunCommand("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", saved("small")})) {
            mounted = saved("small");
            // The free space is read before the run, while the file system is still empty, because
            // the message must state this figure.
            free = QStorageInfo(mounted).bytesAvailable();
        } else {
            PartialFile::setWriteFailureHook([] { return ENOSPC; });
            free = 0;
        }
        ClearDriveTable();
    }
    void TearDown() override {
        // The hook is shared by the whole process, so it is removed even if it was not set. The
        // unmount comes before the base class tears down, since a folder that is still a mount
        // point cannot be deleted.
        PartialFile::setWriteFailureHook(nullptr);
        if (!mounted.isEmpty()) {
            EXPECT_TRUE(test::RunCommand("umount", {mounted}));
        }
        SiteDownloadTest::TearDown();
    }
    // An empty path means that the full disk is played by the write hook, and the test then leaves
    // out what needs a real small disk.
    QString mounted;
    qint64 free = 0;
};

TEST_P(DiskFullTest, StopsTheRunWithTheFreeSpace) {
    if (!mounted.isEmpty())
        urlList.controls.txtSavePath.setText(mounted + "/music");
    // One mebibyte cannot fit on the 64k file system, so the write fails partway through the body.
    site.file("/a/big.mp3", QByteArray(1024 * 1024, 'x'));
    site.file("/a/2.mp3", "2");
    listFiles(page, {"big.mp3", "2.mp3"});

    DownloadSelectedFiles(window);

    const QString text = DiskFullText(free);
    // On the real mount the figure must not be zero. Otherwise the comparison below would also
    // pass if the free space were never read.
    if (!mounted.isEmpty()) {
        EXPECT_FALSE(text.endsWith(" 0 kbyte")) << text.toStdString();
    }
    // The entry holds the message alone, without the site's heading or the file's address.
    EXPECT_EQ(logText(), QStringLiteral("-- 2011/05/10 04:30:07 ----\r\n") + text + "\r\n\r\n\r\n");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("続行不可エラー発生"));
    EXPECT_EQ(messages.shown[0].text, text);
    EXPECT_EQ(mark(0), "-");
    EXPECT_EQ(mark(1), "");
    // With several transfers at once the second file may have been asked for before the first one
    // fails, so the count is certain only for one at a time. That it is not saved holds for both.
    if (GetParam() == 1) {
        EXPECT_EQ(site.requests("/a/2.mp3"), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(saved("2.mp3")));
    EXPECT_TRUE(runState().CancelRequested);
    EXPECT_FALSE(runState().RunHadErrors);
    if (!mounted.isEmpty()) {
        // Hidden files are listed too, so a partial file left behind on the full disk would be
        // noticed.
        EXPECT_EQ(QDir(mounted + "/music").entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, DiskFullTest, ::testing::Values(1, kDefaultParallelTransfers));

// The date comes from the row if it has one, and otherwise from the server's Last-Modified. The
// first file's row gives 20111031, and the second one's empty time is filled from the header as
// 20110510. Without either there is no prefix, rather than a "-" in front of the name.
TEST_F(SiteDownloadTest, TheDatePrefixComesFromTheModifiedTime) {
    appSettings().addDate = 1;
    appSettings().addDateFormat = "yyyymmdd_";
    site.file("/a/a.mp3", "a");
    site.file("/a/b.mp3", "b", {.lastModified = "Tue, 10 May 2011 04:30:00 GMT"});
    site.file("/a/c.mp3", "c");
    site.file("/a/d.mp3", "d", {.lastModified = "Wed, 11 May 2011 23:59:00 GMT"});
    site.file("/a/e.mp3", "e");
    const QString base = DirectoryOf(page);
    // The rows are written by hand because each needs its own time. An empty time and "-" must
    // lead to the same question to the server.
    fileList.lstUrl_All.setRows(
        {CrawlFileRow("2011/10/31 22:00:00", kNoFileSize, "a.mp3", base, page, base + "/a.mp3"),
         CrawlFileRow("", kNoFileSize, "b.mp3", base, page, base + "/b.mp3"),
         CrawlFileRow("-", kNoFileSize, "c.mp3", base, page, base + "/c.mp3"),
         CrawlFileRow("-", kNoFileSize, "d.mp3", base, page, base + "/d.mp3"),
         CrawlFileRow("", kNoFileSize, "e.mp3", base, page, base + "/e.mp3")});
    fileList.lstUrl_All.setAllSelected(true);

    DownloadSelectedFiles(window);

    // A row without a time ("" or the crawl's "-") asks the server; a file with no date anywhere
    // keeps its own name.
    EXPECT_EQ(savedEntries(), QStringList({"20110510_b.mp3", "20110511_d.mp3", "20111031_a.mp3",
                                           "c.mp3", "e.mp3"}));
    EXPECT_EQ(site.requests("/a/a.mp3"), 1) << "a listed time needs no question";
    // The time asked from the server shows in the row, unshifted.
    const FileListBox& list = fileList.lstUrl_All;
    EXPECT_EQ(list.row(1)[FileRowModified], "2011/05/10 04:30:00");
    // When the server gives no date the field stays as it was, so "-" and the empty text are still
    // told apart.
    EXPECT_EQ(list.row(2)[FileRowModified], "-");
    EXPECT_EQ(list.row(3)[FileRowModified], "2011/05/11 23:59:00");
    EXPECT_EQ(list.row(4)[FileRowModified], "");
}

// A date picture with steps, typed into the settings file, leads no file out of the save folder.
TEST_F(SiteDownloadTest, ADatePrefixThatLeadsOutIsAnErrorAndTheRunGoesOn) {
    appSettings().addDate = 1;
    // This picture has no date letters, so the prefix is "../" itself and the first file would
    // land one level above "inner".
    appSettings().addDateFormat = "../";
    // With the save folder one level down, a file that got out would still be in the folder that
    // savedEntries lists.
    urlList.controls.txtSavePath.setText(saved("inner"));
    site.file("/a/a.mp3", "a");
    site.file("/a/c.mp3", "c");
    const QString base = DirectoryOf(page);
    fileList.lstUrl_All.setRows(
        {CrawlFileRow("2011/10/31 22:00:00", kNoFileSize, "a.mp3", base, page, base + "/a.mp3"),
         CrawlFileRow("-", kNoFileSize, "c.mp3", base, page, base + "/c.mp3")});
    fileList.lstUrl_All.setAllSelected(true);

    DownloadSelectedFiles(window);

    // The path is refused before the transfer, so the address is not even asked for.
    EXPECT_EQ(site.requests("/a/a.mp3"), 0);
    EXPECT_EQ(savedEntries(), QStringList({"inner", "inner/c.mp3"}));
    EXPECT_EQ(logBytes(),
              logEntry("< Site A >\r\n\r\n  x Error - outside the save folder -6\r\n    " +
                       url("/a/a.mp3") + "\r\n\r\n  o Complete\r\n    " + url("/a/c.mp3") +
                       "\r\n\r\n"));
    EXPECT_EQ(QStringList({mark(0), mark(1)}), QStringList({"x", "o"}));
    EXPECT_TRUE(runState().RunHadErrors);
}

TEST_F(SiteDownloadTest, WithoutTheDateSettingNoPrefix) {
    appSettings().addDate = 0;
    site.file("/a/a.mp3", "a");
    const QString base = DirectoryOf(page);
    fileList.lstUrl_All.setRows(
        {CrawlFileRow("2011/10/31 22:00:00", kNoFileSize, "a.mp3", base, page, base + "/a.mp3")});
    fileList.lstUrl_All.setAllSelected(true);
    DownloadSelectedFiles(window);
    EXPECT_EQ(savedEntries(), QStringList({"a.mp3"}));
}

TEST_F(SiteDownloadTest, TreeFoldersKeepTheLayoutBelowTheRootAndStayInside) {
    // Both servers have the same host and differ in the port alone, which is enough for the second
    // one's files to go below "zz-External".
    test::TestSite cdn;
    urlList.controls.ChkTreeFolder.setChecked(true);
    urlList.controls.txtSavePath.setText(saved("inner"));
    site.file("/a/top.mp3", "top");
    site.file("/a/b/c.mp3", "c");
    site.file("/x/evil.mp3", "evil");
    cdn.file("/x/y.mp3", "y");
    cdn.file("/up.mp3", "up");
    // The port's colon is no character of a folder name.
    const QString cdnHost = "127.0.0.1_" + QString::number(cdn.port());
    // Links that step out further than the address rules collapse.
    listFiles(page, {"top.mp3", "b/c.mp3", cdn.url("/x/y.mp3"), "b/../../../x/evil.mp3",
                     cdn.url("/x/../../up.mp3")});

    DownloadSelectedFiles(window);

    // The address asked for and the folder can differ. The server is asked for "/up.mp3", but the
    // steps are dropped from the folder, so "/x/../../up.mp3" is saved in "x". The link with three
    // steps out ends in "inner/x", still below the save folder.
    EXPECT_EQ(savedEntries(),
              QStringList({"inner", "inner/b", "inner/b/c.mp3", "inner/top.mp3", "inner/x",
                           "inner/x/evil.mp3", "inner/zz-External", "inner/zz-External/" + cdnHost,
                           "inner/zz-External/" + cdnHost + "/x",
                           "inner/zz-External/" + cdnHost + "/x/up.mp3",
                           "inner/zz-External/" + cdnHost + "/x/y.mp3"}));
    EXPECT_EQ(test::fileBytes(saved("inner/top.mp3")), "top");
    EXPECT_EQ(test::fileBytes(saved("inner/x/evil.mp3")), "evil");
    EXPECT_EQ(test::fileBytes(saved("inner/zz-External/" + cdnHost + "/x/up.mp3")), "up");
    EXPECT_EQ(QStringList({mark(0), mark(1), mark(2), mark(3), mark(4)}),
              QStringList({"o", "o", "o", "o", "o"}));
}

struct NotSelectedCase {
    const char* name;
    QStringList rows;
    const char* text;
    const char* focus;
};

// The case as the name of its test.
void PrintTo(const NotSelectedCase& c, std::ostream* out) {
    *out << c.name;
}

class NotSelectedTest : public SiteDownloadTest,
                        public ::testing::WithParamInterface<NotSelectedCase> {};

// The message and the focused list tell the user which step is missing: choosing a site if there
// is no file list, or choosing files if there is one. In both cases the run asks the server
// nothing and the controls are enabled again.
TEST_P(NotSelectedTest, SaysSoAndLogsAnEmptyEntry) {
    fileList.lstUrl_All.setRows(test::RowsFromTexts(GetParam().rows));
    DownloadSelectedFiles(window);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("未選択"));
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(focused, QStringList({GetParam().focus}));
    EXPECT_EQ(logBytes(), logEntry(""));
    EXPECT_TRUE(runStatus().isEnabled("frSite"));
    EXPECT_EQ(site.seen().size(), 0);

    // A bulk run says nothing and logs the same.
    messages.shown.clear();
    // In a bulk run no one may be there to close a box, and an open one would hold up the
    // remaining rows.
    runState().BulkRowActive = kBulkRowActive;
    DownloadSelectedFiles(window);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(logBytes(), logEntry("") + logEntry(""));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, NotSelectedTest,
    ::testing::Values(
        NotSelectedCase{"EmptyList",
                        {},
                        "ファイルリスト作成されていません！\r\n\r\n[URLリスト]項目を選択⇒[ファイル"
                        "リスト生成]⇒ファイル選択　後に再度実行して下さい。",
                        "lstTargetUrl"},
        NotSelectedCase{"NoRowSelected",
                        {"\t-\t     -\tx.mp3\thttp://h/a\thttp://h/a/p.html\thttp://h/a/x.mp3"},
                        "ファイルリストが選択されていません！\r\n\r\nファイルを選択後に再度実行して"
                        "下さい。",
                        "lstUrl_All"}),
    test::CaseName());

TEST_F(SiteDownloadTest, TheSaveFolderOpensAfterACompletedRunOutsideABulkRun) {
    appSettings().openFolder = 1;
    site.file("/a/1.mp3", "1");
    urlList.controls.txtSavePath.setText(saveDir.path() + "/music");
    // One completed file is enough for the folder to open; the missing one does not prevent it.
    listFiles(page, {"1.mp3", "missing.mp3"});
    DownloadSelectedFiles(window);
    EXPECT_EQ(desktop.openedFolders, QStringList({saveDir.path() + "/music"}));

    // Nothing completed, or a bulk row: no folder.
    desktop.openedFolders.clear();
    listFiles(page, {"missing.mp3"});
    DownloadSelectedFiles(window);
    runState().BulkRowActive = kBulkRowActive;
    listFiles(page, {"1.mp3"});
    // The file is there from the first run. Without overwriting it would be skipped, and the
    // folder would stay closed for that reason instead of because of the bulk row.
    urlList.controls.ChkOverWrite.setChecked(true);
    DownloadSelectedFiles(window);
    EXPECT_TRUE(desktop.openedFolders.isEmpty());
}

// While the member lives, streams go to the scripted capture, which records the address and the
// target path of each call.
class StreamDownloadTest : public SiteDownloadTest {
protected:
    test::ScriptedCapture capture;
};

// The capture is given the address from the list, while the target takes its name from the stream
// inside the playlist: "radio.asx" refers to "show.WMA", which the setting turns into "show.mp3".
// A playlist that refers to no stream, such as the one with an ftp link, is marked "?" and starts
// no capture.
TEST_F(StreamDownloadTest, StreamsGoToTheCaptureUnderTheirStreamsName) {
    appSettings().vlcWmaToMp3 = 1;
    site.page("/a/radio.asx", "<ref href = \"mms://media.example/live/show.WMA\" />");
    site.page("/a/empty.asx", "<ref href=\"ftp://media.example/show.wma\" />");
    listFiles(page, {"radio.asx", "clip.wmv", "play.php", "empty.asx"});

    DownloadSelectedFiles(window);

    ASSERT_EQ(capture.calls.size(), 3);
    EXPECT_EQ(capture.calls[0], std::make_pair(fileUrl("/a/radio.asx"), saved("show.mp3")));
    EXPECT_EQ(capture.calls[1], std::make_pair(fileUrl("/a/clip.wmv"), saved("clip.wmv")));
    EXPECT_EQ(capture.calls[2], std::make_pair(fileUrl("/a/play.php"), saved("play.php")));
    EXPECT_EQ(QStringList({mark(0), mark(1), mark(2), mark(3)}), QStringList({"o", "o", "o", "?"}));
    EXPECT_TRUE(logText().endsWith("  ? Skip - None\r\n    " + fileUrl("/a/empty.asx") +
                                   "\r\n\r\n\r\n\r\n\r\n"));
    EXPECT_EQ(runStatus().statusText, QStringLiteral("ＵＲＬ無効"));
    EXPECT_EQ(runStatus().statusColour, StatusRed);
}

// The capture saves by path into a folder an earlier file read the names of: a later file of the
// capture's name finds it there and is not fetched, one at a time or several at once.
TEST_F(StreamDownloadTest, AFileOfACapturesNameFindsTheCapture) {
    appSettings().vlcWmaToMp3 = 1;
    site.page("/a/radio.asx", "<ref href = \"mms://media.example/live/show.WMA\" />");
    site.file("/a/first.mp3", "first");
    site.file("/a/show.mp3", "not the capture");
    for (const int parallel : {1, kDefaultParallelTransfers}) {
        SCOPED_TRACE(parallel);
        // Each round starts with an empty folder. Otherwise the files of the first round would be
        // found and all three skipped.
        QDir(saveDir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(saveDir.path()));
        SetParallelTransfers(parallel);
        listFiles(page, {"first.mp3", "radio.asx", "show.mp3"});
        DownloadSelectedFiles(window);
        EXPECT_EQ(QStringList({mark(0), mark(1), mark(2)}), QStringList({"o", "o", "-"}));
        EXPECT_EQ(test::fileBytes(saved("show.mp3")), "captured");
    }
    // Counted over both rounds: the file's existence was decided from the folder and the server
    // was not asked.
    EXPECT_EQ(site.requests("/a/show.mp3"), 0);
}

TEST_F(StreamDownloadTest, WithoutTheMp3SettingTheStreamKeepsItsName) {
    appSettings().vlcWmaToMp3 = 0;
    site.page("/a/radio.asx",
              "<asx><entry><ref href=\"mms://media.example/show.wma\"/></entry></asx>");
    // The name to look for is the stream's and not the playlist's, so this copy is what makes the
    // first run skip the capture.
    test::plantFile(saved("show.wma"), "old");
    listFiles(page, {"radio.asx"});
    DownloadSelectedFiles(window);
    EXPECT_TRUE(capture.calls.isEmpty());
    EXPECT_EQ(mark(0), "-");
    urlList.controls.ChkOverWrite.setChecked(true);
    fileList.lstUrl_All.setAllSelected(true);
    DownloadSelectedFiles(window);
    ASSERT_EQ(capture.calls.size(), 1);
    EXPECT_EQ(capture.calls[0].second, saved("show.wma"));
}

// The status is what remains after the run. For a skipped capture it is still the text shown
// during the download, since nothing replaced it.
struct CaptureCodeCase {
    const char* name;
    int code;
    const char* mark;
    bool error;
    const char* status; // after the run, red
};

// The case as the name of its test.
void PrintTo(const CaptureCodeCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptureCodeTest : public StreamDownloadTest,
                        public ::testing::WithParamInterface<CaptureCodeCase> {};

// Code 4 counts as a skip, with "-" and no error. The negative codes listed here give "x", set the
// error flag and leave their outcome line as the status.
TEST_P(CaptureCodeTest, MarksAndStatusFollowTheCode) {
    const CaptureCodeCase& c = GetParam();
    capture.code = c.code;
    listFiles(page, {"clip.wmv"});
    DownloadSelectedFiles(window);
    EXPECT_EQ(mark(0), c.mark);
    EXPECT_EQ(runState().RunHadErrors, c.error);
    EXPECT_EQ(runStatus().statusText, QString::fromUtf8(c.status));
    EXPECT_TRUE(logText().contains(OutcomeLine(c.code, false)));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, CaptureCodeTest,
    ::testing::Values(CaptureCodeCase{"Skipped", 4, "-", false, "ダウンロード中"},
                      CaptureCodeCase{"NoWindow", -1, "x", true, "  x Error - fatal"},
                      CaptureCodeCase{"Imperfect", -3, "x", true, "  x Error - imperfect "},
                      CaptureCodeCase{"NotInstalled", -5, "x", true,
                                      "  x Error - VLC not installed "}),
    test::CaseName());

TEST_F(SiteDownloadTest, WithoutACaptureToolStreamsFailAsNotInstalled) {
    // Neither a desktop entry nor PATH knows the tools.
    const QTemporaryDir nowhere;
    // This test uses the fixture without the scripted capture, so the real search for a tool runs.
    // With all three variables pointing to an empty folder, a tool installed on the machine cannot
    // be found.
    test::ScopedEnv env;
    for (const char* name : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
        env.set(name, nowhere.path().toLocal8Bit());
    listFiles(page, {"clip.wmv"});
    DownloadSelectedFiles(window);
    EXPECT_EQ(logBytes(), logEntry("< Site A >\r\n\r\n  x Error - VLC not installed -5    " +
                                   url("/a/clip.wmv") + "\r\n" + QByteArray(38, ' ') +
                                   saveDir.path().toUtf8() + "\r\n\r\n"));
    EXPECT_EQ(mark(0), "x");
}

TEST_F(StreamDownloadTest, AFailedDownloadRewritesTheRowAndALastOneLeavesNoEntry) {
    capture.code = -2;
    const QString base = DirectoryOf(page);
    fileList.lstUrl_All.setRows({CrawlFileRow("2011/10/31 22:00:00", "    12", "clip.wmv", base,
                                              page, base + "/clip.wmv")});
    fileList.lstUrl_All.setAllSelected(true);
    DownloadSelectedFiles(window);
    // The row is cut after its base, so its page and absolute address are lost while the time,
    // size and link stay.
    EXPECT_EQ(fileList.lstUrl_All.rowText(0), "x\t2011/10/31 22:00:00\t    12\tclip.wmv\t" + base);
    // The failure shows in the row's mark and in the error flag, but this run leaves no log file
    // to read it from.
    EXPECT_FALSE(QFileInfo::exists(RunLogPath()));
    EXPECT_TRUE(runState().RunHadErrors);
}

TEST_F(StreamDownloadTest, ACancelledCaptureLosesItsFile) {
    // The cancel comes from inside the capture, which then still returns its own code.
    capture.onCapture = [] { cmdCancel_Click(); };
    capture.code = -3;
    listFiles(page, {"clip.wmv", "next.wmv"});
    DownloadSelectedFiles(window);
    EXPECT_EQ(capture.calls.size(), 2); // a capture's cancel does not end the loop
    // What the cancelled captures wrote is deleted, so no incomplete recording is left to pass for
    // a file that already exists.
    EXPECT_TRUE(savedEntries().isEmpty());
    // The code is the same as for an imperfect capture, but after a cancel the line says "Cancel"
    // in place of "Error".
    EXPECT_TRUE(logText().contains("  x Cancel - imperfect -3"));
}

} // namespace
} // namespace quarrix
