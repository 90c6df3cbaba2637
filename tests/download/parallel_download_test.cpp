// Several transfers at once give what one after the other gives: the same records, marks, files
// and status lines, whatever order the transfers end in.
#include "core/program_settings.h"
#include "download/download_archive.h"
#include "download/site_download.h"
#include "engine_fixture.h"
#include "support/file_rows.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <chrono>
#include <thread>

namespace quarrix {
namespace {

using test::EngineTest;

// What a user sees of one run.
struct SeenRun {
    QByteArray log;
    QStringList rows;
    QList<qsizetype> selected;
    QMap<QString, QByteArray> files;
    QStringList counts;   // lblFile as it changed
    QStringList statuses; // the status line as it changed
    bool hadErrors = false;
    bool cancelled = false;
};

// Field by field, so a difference says where it is.
void ExpectSameRun(const SeenRun& seen, const SeenRun& expected) {
    EXPECT_EQ(seen.log, expected.log);
    EXPECT_EQ(seen.rows, expected.rows);
    EXPECT_EQ(seen.selected, expected.selected);
    EXPECT_EQ(seen.files, expected.files);
    EXPECT_EQ(seen.counts, expected.counts);
    EXPECT_EQ(seen.statuses, expected.statuses);
    EXPECT_EQ(seen.hadErrors, expected.hadErrors);
    EXPECT_EQ(seen.cancelled, expected.cancelled);
}

class ParallelDownloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A retry's line comes when its wait ends, which depends on the order transfers end in.
        ASSERT_EQ(OverrideProgramSetting("retries", "0"), "");
        addSite("Site A", site.url("/a/index.html"));
        page = site.url("/a/index.html");
        runStatus().addObserver([this] {
            const RunStatus& status = runStatus();
            if (!status.lblFile.isEmpty() && (counts.isEmpty() || counts.back() != status.lblFile))
                counts.append(status.lblFile);
            if (statuses.isEmpty() || statuses.back() != status.statusText)
                statuses.append(status.statusText);
        });
    }

    void TearDown() override {
        ClearProgramSettingOverrides();
        EngineTest::TearDown();
    }

    // One run from a save folder holding only `planted` and the links of `linked` (name, target),
    // with a fresh log.
    SeenRun run(int parallel, const QStringList& links, const QMap<QString, QByteArray>& planted,
                const QMap<QString, QString>& linked = {}) {
        QDir(saveDir.path()).removeRecursively();
        QDir().mkpath(saveDir.path());
        for (auto it = planted.begin(); it != planted.end(); ++it) {
            QDir().mkpath(QFileInfo(saved(it.key())).path());
            test::plantFile(saved(it.key()), it.value());
        }
        for (auto it = linked.begin(); it != linked.end(); ++it)
            EXPECT_TRUE(QFile::link(it.value(), saved(it.key())));
        QFile::remove(RunLogPath());
        // Both runs start from no archive: the second is not an overwrite of the first's files.
        for (const char* end : {"", "-wal", "-shm"})
            QFile::remove(DownloadArchivePath() + QLatin1String(end));
        runState() = RunState{};
        runStatus().lblFile.clear();
        runStatus().statusText.clear();
        counts.clear();
        statuses.clear();
        listFiles(page, links);
        SetParallelTransfers(parallel);
        DownloadSelectedFiles(window);
        SeenRun seen;
        seen.log = logBytes();
        seen.rows = test::RowTexts(fileList.lstUrl_All);
        seen.selected = fileList.lstUrl_All.selectedRows();
        for (const QString& entry : savedEntries())
            seen.files.insert(entry, test::fileBytes(saved(entry)));
        seen.counts = counts;
        seen.statuses = statuses;
        seen.hadErrors = runState().RunHadErrors;
        seen.cancelled = runState().CancelRequested;
        return seen;
    }

    QString page;
    QStringList counts;
    QStringList statuses;
};

struct MixedCase {
    const char* name;
    bool overwrite;
    bool addDate;
};

class MixedOutcomesTest : public ParallelDownloadTest,
                          public ::testing::WithParamInterface<MixedCase> {};

TEST_P(MixedOutcomesTest, MatchTheRunOneAfterTheOther) {
    const MixedCase& mixed = GetParam();
    urlList.controls.ChkOverWrite.setChecked(mixed.overwrite);
    appSettings().addDate = mixed.addDate ? 1 : 0;
    appSettings().addDateFormat = QStringLiteral("yyyymmdd_");
    const test::Reply dated{.lastModified = "Tue, 10 May 2011 04:30:00 GMT"};
    // The first file is slow, so the ones after it end before it; the first of the two links to
    // one save path is slow as well.
    test::Reply slow = dated;
    slow.pieceBytes = 4000;
    slow.pieceDelayMs = 15;
    site.file("/a/slow.mp3", QByteArray(40000, 's'), slow);
    site.file("/a/dup.mp3", QByteArray(20000, 'd'), slow);
    site.file("/a/sub/dup.mp3", "second copy", dated);
    site.file("/a/there.mp3", "new", dated);
    test::Reply broken = dated;
    broken.dropAfter = 1000;
    site.file("/a/broken.mp3", QByteArray(300000, 'b'), broken);
    QStringList links{"slow.mp3", "dup.mp3", "missing.mp3", "there.mp3", "broken.mp3"};
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("f%1.mp3").arg(i);
        site.file("/a/" + name, "file " + name.toUtf8(), dated);
        links.append(name);
        if (i == 5)
            links.append("sub/dup.mp3");
    }
    // The second link to the save path may not start before the first has all its bytes (with
    // the date prefix the server is asked for the date first, which may come at any time).
    bool overlapped = false;
    int secondBefore = 0;
    qint64 firstBefore = 0;
    yields.onYield = [&](int) {
        if (!mixed.addDate && site.requests("/a/sub/dup.mp3") > secondBefore &&
            site.streamedBytes("/a/dup.mp3") < firstBefore + 20000)
            overlapped = true;
    };
    const QMap<QString, QByteArray> planted{{"there.mp3", "old"}, {"20110510_there.mp3", "old"}};
    const auto runWith = [&](int parallel) {
        secondBefore = site.requests("/a/sub/dup.mp3");
        firstBefore = site.streamedBytes("/a/dup.mp3");
        return run(parallel, links, planted);
    };

    const SeenRun oneByOne = runWith(1);
    const SeenRun parallel = runWith(kDefaultParallelTransfers);

    ExpectSameRun(parallel, oneByOne);
    EXPECT_FALSE(overlapped);
    // The run did what the table says, so the comparison is worth something.
    const QString prefix = mixed.addDate ? "20110510_" : "";
    EXPECT_EQ(oneByOne.files.value(prefix + "dup.mp3"),
              mixed.overwrite ? QByteArray("second copy") : QByteArray(20000, 'd'));
    EXPECT_EQ(oneByOne.files.value(prefix + "f11.mp3"), "file f11.mp3");
    EXPECT_FALSE(oneByOne.files.contains(prefix + "broken.mp3"));
    EXPECT_TRUE(oneByOne.log.contains("  x Error 57\r\n"));
    EXPECT_TRUE(oneByOne.log.contains("  ? Skip - None\r\n"));
    EXPECT_EQ(oneByOne.log.contains("  - Skip - already existed\r\n"), !mixed.overwrite);
    EXPECT_EQ(oneByOne.counts.size(), links.size());
    EXPECT_EQ(oneByOne.counts.back(), QStringLiteral("%1/%1").arg(links.size()));
    EXPECT_TRUE(oneByOne.hadErrors);
    // The second link to the one save path is fetched only to overwrite the first; the date
    // prefix asks for its date in each run.
    EXPECT_EQ(site.requests("/a/sub/dup.mp3"), (mixed.overwrite ? 2 : 0) + (mixed.addDate ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(Settings, MixedOutcomesTest,
                         ::testing::Values(MixedCase{"KeepExisting", false, false},
                                           MixedCase{"Overwrite", true, false},
                                           MixedCase{"OverwriteWithDatePrefix", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TreeCase {
    const char* name;
    bool overwrite;
    QStringList links;                       // the first is slow, so later ones could overtake it
    QMap<QString, QString> linked = {};      // symbolic links in the save folder
    QMap<QString, QByteArray> planted = {};  // files there before the run
    QMap<QString, QByteArray> expected = {}; // the files one by one leaves
    QStringList records = {};                // the outcome lines one by one logs
};

void PrintTo(const TreeCase& c, std::ostream* out) {
    *out << c.name;
}

class TreeCollisionTest : public ParallelDownloadTest,
                          public ::testing::WithParamInterface<TreeCase> {};

// With tree folders one address's file can be in the way of another's folder, or the same file
// can be reached through a linked folder: files after it wait as for the same path.
TEST_P(TreeCollisionTest, MatchTheRunOneAfterTheOther) {
    const TreeCase& tree = GetParam();
    urlList.controls.ChkTreeFolder.setChecked(true);
    urlList.controls.ChkOverWrite.setChecked(tree.overwrite);
    for (qsizetype i = 0; i < tree.links.size(); ++i) {
        const QByteArray body = "body of " + tree.links[i].toUtf8();
        if (i == 0)
            site.file("/a/" + tree.links[i], body.repeated(2000),
                      {.pieceBytes = 2000, .pieceDelayMs = 10});
        else
            site.file("/a/" + tree.links[i], body);
    }

    const SeenRun oneByOne = run(1, tree.links, tree.planted, tree.linked);
    const SeenRun parallel = run(kDefaultParallelTransfers, tree.links, tree.planted, tree.linked);

    ExpectSameRun(parallel, oneByOne);
    QMap<QString, QByteArray> files;
    for (auto it = oneByOne.files.begin(); it != oneByOne.files.end(); ++it)
        if (QFileInfo(saved(it.key())).isFile() && !QFileInfo(saved(it.key())).isSymLink())
            files.insert(it.key(), it.value().left(30));
    EXPECT_EQ(files, tree.expected) << QStringList(files.keys()).join(", ").toStdString();
    QStringList records;
    for (const QString& line : QString::fromUtf8(oneByOne.log).split("\r\n"))
        if (line.startsWith("  ") && !line.startsWith("    "))
            records.append(line);
    EXPECT_EQ(records, tree.records);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, TreeCollisionTest,
    ::testing::Values(
        TreeCase{.name = "AFileInTheWayOfALaterFolder",
                 .overwrite = false,
                 .links = {"z.bin", "z.bin/w.bin", "after.bin"},
                 .expected = {{"z.bin", "body of z.binbody of z.binbody"},
                              {"after.bin", "body of after.bin"}},
                 .records = {"  o Complete", "  x Error 75", "  o Complete"}},
        TreeCase{.name = "AFolderInTheWayOfALaterFile",
                 .overwrite = true,
                 .links = {"y.d/w.bin", "y.d", "after.bin"},
                 .expected = {{"y.d/w.bin", "body of y.d/w.binbody of y.d/w"},
                              {"after.bin", "body of after.bin"}},
                 .records = {"  o Complete", "  x Error 75", "  o Complete"}},
        // The link leads to a folder the first file makes.
        TreeCase{.name = "TheSameFileThroughALinkToALaterFolderIsKept",
                 .overwrite = false,
                 .links = {"real/a.bin", "alias/a.bin"},
                 .linked = {{"alias", "real"}},
                 .expected = {{"real/a.bin", "body of real/a.binbody of real"}},
                 .records = {"  o Complete", "  - Skip - already existed"}},
        TreeCase{.name = "TheSameFileThroughALinkedFolderIsReplaced",
                 .overwrite = true,
                 .links = {"real/a.bin", "alias/a.bin"},
                 .linked = {{"alias", "real"}},
                 .planted = {{"real/old.txt", "old"}},
                 .expected = {{"real/a.bin", "body of alias/a.bin"}, {"real/old.txt", "old"}},
                 .records = {"  o Complete", "  o Complete"}},
        // The file replaces the link; one by one the folder below it is then no folder.
        TreeCase{
            .name = "AFileReplacingALinkedFolderIsInTheWayOfALaterFolder",
            .overwrite = true,
            .links = {"alias.d", "alias.d/sub/w.bin"},
            .linked = {{"alias.d", "real"}},
            .planted = {{"real/old.txt", "old"}},
            .expected = {{"alias.d", "body of alias.dbody of alias.d"}, {"real/old.txt", "old"}},
            .records = {"  o Complete", "  x Error 75"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Files after the one the cancel stops leave no folder either: one by one they never began.
TEST_F(ParallelDownloadTest, CancelLeavesNoFolderOfALaterFile) {
    urlList.controls.ChkTreeFolder.setChecked(true);
    const QStringList links{"1.mp3", "sub/2.mp3", "deep/er/3.mp3"};
    site.file("/a/1.mp3", QByteArray(200000, 'x'), {.stallAfter = 1000});
    site.file("/a/sub/2.mp3", QByteArray(200000, 'x'), {.stallAfter = 1000});
    site.file("/a/deep/er/3.mp3", "3");
    yields.onYield = [&](int) {
        if (!runState().CancelRequested && site.streamedBytes("/a/1.mp3") >= 1000 &&
            site.streamedBytes("/a/sub/2.mp3") >= 1000 && site.requests("/a/deep/er/3.mp3") > 0)
            cmdCancel_Click();
    };

    const SeenRun seen = run(kDefaultParallelTransfers, links, {});

    EXPECT_TRUE(seen.cancelled);
    EXPECT_EQ(mark(0), " ");
    EXPECT_EQ(QStringList(seen.files.keys()), QStringList());
}

TEST_F(ParallelDownloadTest, CancelStopsEveryTransferAndKeepsOnlyWhatWasRecorded) {
    // Four stall at once (the most one host gets); the small file between them is complete at
    // the cancel, but comes after the file the cancel stops.
    const QStringList links{"1.mp3", "2.mp3", "3.mp3", "4.mp3", "5.mp3", "6.mp3", "7.mp3"};
    const QStringList stalling{"2.mp3", "4.mp3", "5.mp3", "6.mp3"};
    for (const QString& name : links) {
        if (stalling.contains(name))
            site.file("/a/" + name, QByteArray(200000, 'x'), {.stallAfter = 1000});
        else
            site.file("/a/" + name, name.toUtf8());
    }
    yields.onYield = [&](int) {
        bool allStalled = true;
        for (const QString& name : stalling)
            allStalled = allStalled && site.streamedBytes("/a/" + name) >= 1000;
        if (!runState().CancelRequested && allStalled)
            cmdCancel_Click();
    };

    const SeenRun seen = run(kDefaultParallelTransfers, links, {});

    EXPECT_EQ(seen.log, test::logEntry("< Site A >\r\n\r\n  o Complete\r\n    " +
                                       site.url("/a/1.mp3").toUtf8() + "\r\n\r\n  - Cancel    " +
                                       site.url("/a/2.mp3").toUtf8()));
    EXPECT_EQ(QStringList({mark(0), mark(1), mark(2), mark(6)}), QStringList({"o", " ", "", ""}));
    EXPECT_EQ(seen.selected, QList<qsizetype>({1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(site.requests("/a/3.mp3"), 1);
    EXPECT_EQ(site.requests("/a/7.mp3"), 0);
    EXPECT_EQ(QStringList(seen.files.keys()), QStringList({"1.mp3"}));
    EXPECT_EQ(seen.statuses.back(), "Cancel");
    EXPECT_EQ(seen.counts.back(), "2/7");
    EXPECT_FALSE(seen.hadErrors);
    EXPECT_TRUE(seen.cancelled);
}

// A finished file's slot goes to the next file before the run records the finished one: by the
// time a file is announced as the next to record, the server has the requests of it and of the
// files after it up to the host's share.
TEST_F(ParallelDownloadTest, AFinishedFilesSlotGoesToTheNextFileBeforeItIsRecorded) {
    constexpr int kFiles = 40;
    QStringList links;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1.mp3").arg(i);
        // Each body's second half comes a moment after its first, so the transfers under way end
        // about together and the one recorded next is among them.
        site.file("/a/" + name, QByteArray(4000, char('a' + i % 26)),
                  {.pieceBytes = 2000, .pieceDelayMs = 5});
        links.append(name);
    }
    const int share = ParallelTransfersPerHost();
    const auto fileRequests = [this] {
        const QList<test::SeenRequest> seen = site.seen();
        return int(std::count_if(seen.begin(), seen.end(), [](const test::SeenRequest& request) {
            return request.target.endsWith(".mp3");
        }));
    };
    QString shown;
    QStringList late; // the counts shown while a slot was left without its next file
    runStatus().addObserver([&] {
        const QString count = runStatus().lblFile;
        if (count.isEmpty() || count == shown || !late.isEmpty())
            return;
        shown = count;
        // The first files' connections are still being made.
        const int next = count.section(u'/', 0, 0).toInt() - 1;
        if (next < share)
            return;
        const int wanted = std::min(kFiles, next + share);
        // A request sent reaches the server in a moment; one not sent cannot while the run waits
        // here.
        QElapsedTimer waited;
        waited.start();
        while (fileRequests() < wanted && waited.elapsed() < 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (fileRequests() < wanted)
            late.append(count + " with " + QString::number(fileRequests()) + " asked");
    });

    const SeenRun seen = run(kDefaultParallelTransfers, links, {});

    EXPECT_EQ(late, QStringList());
    EXPECT_EQ(seen.counts.size(), kFiles);
    EXPECT_EQ(seen.files.size(), kFiles);
    EXPECT_EQ(fileRequests(), kFiles);
}

} // namespace
} // namespace quarrix
