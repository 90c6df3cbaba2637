/*
 * Runs downloads against local test servers and checks three things after each: the result code,
 * the bytes under the final name and the names left in the folder. DownloadToFile does a whole
 * transfer in one call; tests that need finer control build a FileTransfer, alternate poll() and
 * step() until a code comes, then call commit(). Two tests use PartialFile directly, for the hash
 * and the write errors. In the codes, 0 is a saved file, 1 a cancel, -1 an address that gave no
 * file and DeviceIoError a transfer that broke off or could not be made. The write failure hook,
 * the run state and the setting overrides outlive a test, so they are put back after use.
 */
#include "core/program_settings.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "net/file_error_number.h"
#include "net/file_transfer.h"
#include "net/http_session.h"
#include "net/net_test_support.h"
#include "net/partial_file.h"
#include "net/resume_state.h"
#include "net/web_page_sniff.h"
#include "support/file_bytes.h"
#include "support/net_time_scale.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <sys/mount.h>
#include <thread>

namespace quarrix {
namespace {

using test::patterned;
using test::Reply;
using test::TestSite;

// Gives a marker text when the file cannot be opened, so that a missing file does not compare
// equal to an empty one, which some cases expect.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lower-case hex, the form in which the sha256() methods under test return their hash.
QString sha256Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Keeps the reported fractions in order. onShow runs inside the report itself, which lets a test
// act at a known point of the transfer, such as cancelling just after the first block.
class RecordedProgress final : public TransferProgressPort {
public:
    void setFileProgress(const QString& fraction) override {
        shown.append(fraction);
        // An empty std::function throws when called, and most tests set no hook.
        if (onShow)
            onShow();
    }
    QStringList shown;
    std::function<void()> onShow;
};

// gtest builds a new fixture for each test, so the folder, the site and the recorded progress
// start empty. CancelRequested belongs to the shared run state and not to the fixture; it is
// cleared on both sides so that a cancel cannot leak from one test into another.
class FileTransferTest : public ::testing::Test {
protected:
    FileTransferTest() { runState().CancelRequested = false; }
    ~FileTransferTest() override { runState().CancelRequested = false; }
    QString target(const QString& name = QStringLiteral("f.mp3")) const {
        return dir.filePath(name);
    }
    // Every name in the folder, hidden ones included.
    QStringList folderNames() const {
        // Because hidden files count, comparing this list with just the final name also shows that
        // no partial file was left beside it. Subfolders are not listed.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    test::CountingYield yields;
    TestSite site;
    QTemporaryDir dir;
    RecordedProgress progress;
};

// One body and the fractions it must report, in order; chunked means that the reply carries no
// length.
struct ProgressCase {
    const char* name;
    qsizetype size;
    bool chunked;
    QStringList shown;
};

TEST_F(FileTransferTest, ReportsTheFractionAfterEachFullBlock) {
    // Progress comes once per block of 102400 bytes, counted as whole blocks over the size. For
    // 150000 bytes that is 102400 / 150000 = 0.683 and then 204800 / 150000 = 1.365: the
    // half-filled last block counts as a full one, so the fraction may pass 1. Without a length,
    // or with an empty body, nothing is reported.
    const ProgressCase cases[] = {
        {"exact-block.mp3", 102400, false, {"1.000"}},
        {"block-and-a-half.mp3", 150000, false, {"0.683", "1.365"}},
        {"no-length.mp3", 150000, true, {}},
        {"empty.mp3", 0, false, {}},
    };
    for (const ProgressCase& c : cases) {
        const QString path = QStringLiteral("/") + c.name;
        const QByteArray body = patterned(c.size);
        site.file(path, body, {.chunked = c.chunked});
        // The recorder is shared by the cases and only appends.
        progress.shown.clear();
        EXPECT_EQ(DownloadToFile(site.url(path), target(c.name), &progress), 0) << c.name;
        EXPECT_EQ(progress.shown, c.shown) << c.name;
        EXPECT_EQ(contentOf(target(c.name)), body) << c.name;
        EXPECT_EQ(site.requests(path), 1) << "one request per file";
    }
    // Progress is optional: a null port must not stop the transfer.
    EXPECT_EQ(DownloadToFile(site.url("/exact-block.mp3"), target("quiet.mp3"), nullptr), 0);
}

// The old file is 5000 bytes and the new one 5, so writing over the old bytes without cutting the
// file would leave a tail of 'o' behind.
TEST_F(FileTransferTest, AFileFollowsRedirectsAndReplacesALongerOldFileEntirely) {
    site.file("/new.mp3", "short").redirect("/old-name.mp3", "/new.mp3", 301);
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'o'));
    old.close();
    EXPECT_EQ(DownloadToFile(site.url("/old-name.mp3"), target(), nullptr), 0);
    EXPECT_EQ(contentOf(target()), "short");
    EXPECT_EQ(folderNames(), QStringList{"f.mp3"});
}

// Each address fails before there is anything to store: a missing page, a server error, a success
// status other than 200, a refused connection, an empty address and a scheme that is not HTTP.
// They share the code -1, and the target must not even appear as an empty file.
TEST_F(FileTransferTest, FailuresBeforeTheBodyCreateNoFile) {
    site.status("/gone.mp3", 404).status("/broken.mp3", 500);
    site.file("/created.mp3", "x", {.status = 201});
    const QString addresses[] = {
        site.url("/gone.mp3"),
        site.url("/broken.mp3"),
        site.url("/created.mp3"),
        QStringLiteral("http://127.0.0.1:%1/f.mp3").arg(test::closedPort()),
        "",
        "file:///etc/hostname",
    };
    for (const QString& address : addresses) {
        EXPECT_EQ(DownloadToFile(address, target(), &progress), -1) << address.toStdString();
        EXPECT_EQ(folderNames(), QStringList()) << address.toStdString();
    }
    EXPECT_TRUE(progress.shown.isEmpty());
}

// The server promises 300000 bytes and drops the connection after 150000, when one full block has
// already come in. The old file must survive that, so new bytes may not go under the final name
// before the body is complete. This reply sets no ETag; a broken body that has a validator leaves
// a part to resume, as AKeptPartIsResumedOnlyWhenTheServerGivesItsRest shows.
TEST_F(FileTransferTest, ABodyThatBreaksOffLeavesTheOldFileAndNoPart) {
    site.file("/dropped.mp3", patterned(300000), {.dropAfter = 150000});
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    EXPECT_EQ(DownloadToFile(site.url("/dropped.mp3"), target(), &progress), DeviceIoError);
    EXPECT_EQ(contentOf(target()), "previous");
    EXPECT_EQ(folderNames(), QStringList{"f.mp3"});
}

// Covers servers that send nothing and servers that send too slowly. The site's own reply gives
// one byte a second, so bytes keep arriving and the transfer must still be given up: some data is
// not enough to count as progress.
TEST_F(FileTransferTest, AStalledServerIsAFailedTransferThatKeepsTheOldFileAndSaysWhy) {
    test::ScopedNetTimeScale fast;
    test::RawReplyServer trickling(test::tricklingReply());
    test::RawReplyServer silent(test::silentReply());
    site.file("/trickles.mp3", patterned(5000), {.pieceBytes = 1, .pieceDelayMs = 1000});
    const QString addresses[] = {trickling.url("/f.mp3"), silent.url("/f.mp3"),
                                 site.url("/trickles.mp3")};
    for (const QString& address : addresses) {
        test::plantFile(target(), "previous");
        // Cleared for each address, so the text checked below must come from this transfer and not
        // from the one before.
        SetStatus(QString(), StatusBlack);
        EXPECT_EQ(DownloadToFile(address, target(), &progress), DeviceIoError)
            << address.toStdString();
        EXPECT_EQ(contentOf(target()), "previous");
        EXPECT_EQ(folderNames(), QStringList{"f.mp3"});
        EXPECT_EQ(runStatus().statusText, "タイムアウト " + address);
    }
}

// The counterpart of the stalled server test, under the same default time scale: 60 KiB in pieces
// of 2048 bytes is 30 pieces, and at 100 ms each the body takes about three seconds. Raising the
// limit for a stall too far would make this transfer fail.
TEST_F(FileTransferTest, ASlowLinkIsNoStalledServer) {
    // 20 KiB a second for three times the window over which a stalled server is told.
    test::ScopedNetTimeScale fast;
    const QByteArray body = patterned(60 * 1024);
    site.file("/slow.mp3", body, {.pieceBytes = 2048, .pieceDelayMs = 100});
    EXPECT_EQ(DownloadToFile(site.url("/slow.mp3"), target(), &progress), 0);
    EXPECT_EQ(contentOf(target()), body);
}

// The body is longer than one 102400-byte block, so a fraction would have been reported had a size
// been known. The empty list therefore shows that the odd length was taken as zero and not used as
// a divisor.
TEST_F(FileTransferTest, ALengthThatIsNoNumberIsSizeZeroAndTheFileComes) {
    test::RawReplyServer odd(
        {"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n\r\n" + patterned(150000)});
    EXPECT_EQ(DownloadToFile(odd.url("/f.mp3"), target(), &progress), 0);
    EXPECT_EQ(contentOf(target()), patterned(150000));
    EXPECT_TRUE(progress.shown.isEmpty()) << "no size, no progress";
}

// The request count of zero matters as much as the code: the transfer has to end before the
// request is sent, not after the reply is thrown away. The status text names the reason and the
// address.
TEST_F(FileTransferTest, AnUntrustedCertificateFetchesNothingAndSaysWhy) {
    TestSite secure(TestSite::Scheme::Https);
    secure.file("/f.mp3", "secret");
    SetStatus(QString(), StatusBlack);
    // A failed transfer, not a file the server does not have.
    EXPECT_EQ(DownloadToFile(secure.url("/f.mp3"), target(), &progress), DeviceIoError);
    EXPECT_EQ(folderNames(), QStringList());
    EXPECT_EQ(runStatus().statusText, "証明書を確認できません " + secure.url("/f.mp3"));
    EXPECT_EQ(secure.requests("/f.mp3"), 0);
}

// Cancels a transfer in four states: while data flows, while the body stalls, before the server
// answers, and before the transfer is even made. The code is 1 in all four, and neither a file nor
// a part may stay.
TEST_F(FileTransferTest, CancelGivesOneAndNoFileUnderTheFinalName) {
    // After the first block is written the cancel comes while the body still flows or stalls.
    site.file("/slow.mp3", patterned(400000), {.pieceBytes = 50000, .pieceDelayMs = 20});
    // The stall at 120000 bytes lies past the first block of 102400, so one progress report fires
    // and sets the cancel. After that no data comes, and the cancel has to be noticed without any.
    site.file("/stalls.mp3", patterned(400000), {.stallAfter = 120000});
    bool cancel = false;
    const CancelCheck cancelled = [&cancel] { return cancel; };
    for (const char* path : {"/slow.mp3", "/stalls.mp3"}) {
        cancel = false;
        progress.onShow = [&cancel] { cancel = true; };
        EXPECT_EQ(DownloadToFile(site.url(path), target(), &progress, cancelled), 1) << path;
        EXPECT_EQ(folderNames(), QStringList()) << path;
    }
    // A cancel while the server has not answered yet ends the wait as well.
    test::SilentListener silent;
    // The earlier transfers may have yielded too. The hook fires when the count is exactly 5, so a
    // count already beyond that would never cancel and the wait would not end this way.
    yields.count = 0;
    yields.onYield = [&cancel](int count) {
        if (count == 5)
            cancel = true;
    };
    cancel = false;
    EXPECT_EQ(DownloadToFile(silent.url("/f.mp3"), target(), nullptr, cancelled), 1);
    EXPECT_EQ(folderNames(), QStringList());

    // A transfer made once the cancel came (a round that had not heard it yet) never reaches its
    // server, however soon the session is driven.
    site.file("/late.mp3", patterned(1000));
    // The old hook is dropped so that from here on only this test sets the cancel.
    yields.onYield = {};
    cancel = true;
    {
        // The cancel already holds when the transfer is built. Driving the shared session twenty
        // times gives a wrongly queued request ample chance to go out; the request count checked
        // after the block would then not be zero.
        FileTransfer late(site.url("/late.mp3"), target(), cancelled);
        for (int steps = 0; steps < 20; ++steps)
            sharedHttpSession().drive(5);
        EXPECT_EQ(late.poll(), 1);
    }
    EXPECT_EQ(site.requests("/late.mp3"), 0);
    EXPECT_EQ(folderNames(), QStringList());
}

// A missing parent folder gives 76 and a target that is itself a folder gives 75, so the two stay
// distinct for whoever reads the code. The folder in the way must be left as it was.
TEST_F(FileTransferTest, PathsThatCannotBeWrittenGiveTheirErrorNumbers) {
    site.file("/f.mp3", patterned(1000));
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_EQ(DownloadToFile(site.url("/f.mp3"), dir.filePath("missing/f.mp3"), nullptr), 76);
    EXPECT_EQ(DownloadToFile(site.url("/f.mp3"), dir.filePath("sub"), nullptr), 75);
    EXPECT_TRUE(QFileInfo(dir.filePath("sub")).isDir());
}

// A transfer driven as the download drives it, refusing web pages.
int transferRefusingPages(const QString& url, const QString& path) {
    FileTransfer transfer(url, path, {});
    // Set before the first poll() or step(), so the refusal holds from the first bytes of the
    // body.
    transfer.refuseWebPage();
    for (;;) {
        // poll() gives no value while the transfer is still running, and step() moves it on. A
        // code of 0 means that the body is in; commit() then puts it under the final name and may
        // still fail, so its code is the one returned. Any other code ends the loop without a
        // commit, which keeps the old file.
        if (const std::optional<int> code = transfer.poll())
            return *code == 0 ? transfer.commit() : *code;
        transfer.step();
    }
}

// The three pages hide the start of the markup in different ways: a byte order mark and blanks
// before the doctype, an upper-case tag with an attribute that arrives one byte at a time, and a
// chunked body that spans more than two blocks. Each must be recognised before it can replace the
// old file.
TEST_F(FileTransferTest, AWebPageWhereAFileWasAskedForIsNotSavedAndTheOldFileStays) {
    const QByteArray signIn = "\xEF\xBB\xBF\r\n  <!DOCTYPE html><html><body><form>sign in</form>";
    site.file("/signin.mp3", signIn, {.contentType = "text/html; charset=UTF-8"})
        .file("/trickle.mp3", " \n\t<HTML lang=ja>" + QByteArray(20000, 'x'),
              {.contentType = "text/html", .pieceBytes = 1, .pieceDelayMs = 0})
        .file("/chunked.mp3", "<html>" + patterned(250000),
              {.contentType = "text/html", .chunked = true});
    for (const char* path : {"/signin.mp3", "/trickle.mp3", "/chunked.mp3"}) {
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
        old.write("previous");
        old.close();
        EXPECT_EQ(transferRefusingPages(site.url(path), target()), kWebPageInsteadOfFile) << path;
        EXPECT_EQ(contentOf(target()), "previous") << path;
        EXPECT_EQ(folderNames(), QStringList{"f.mp3"}) << path;
    }
}

TEST_F(FileTransferTest, BodiesThatAreNoWebPageAreSavedWholeWhateverTheirType) {
    struct Case {
        const char* path;
        QByteArray body;
        test::Reply reply;
    };
    // A refusal needs both an HTML content type and an HTML start within the first
    // kMostSniffedBytes. "/typed.mp3" has the start but not the type; "/padded.mp3" has both, but
    // its tag begins just after that limit. " <ht" ends before a tag is complete, so it can be
    // settled only when the body ends. The contents are compared in full, so bytes looked at while
    // sniffing must reach the file as well.
    const Case cases[] = {
        {"/mislabelled.mp3", "ID3" + patterned(300000), {.contentType = "text/html"}},
        {"/short.mp3", " <ht", {.contentType = "text/html"}},
        {"/spaces.mp3", "   \r\n", {.contentType = "text/html"}},
        {"/empty.mp3", "", {.contentType = "text/html"}},
        {"/slow.mp3",
         "  <htm" + patterned(3000),
         {.contentType = "text/html", .pieceBytes = 1, .pieceDelayMs = 0}},
        {"/typed.mp3", "<html><body>", {.contentType = "audio/mpeg"}},
        {"/padded.mp3",
         QByteArray(kMostSniffedBytes, ' ') + "<html>",
         {.contentType = "text/html", .chunked = true}},
    };
    for (const Case& c : cases)
        site.file(c.path, c.body, c.reply);
    for (const Case& c : cases) {
        const QString path = target(QString::fromLatin1(c.path + 1));
        EXPECT_EQ(transferRefusingPages(site.url(c.path), path), 0) << c.path;
        EXPECT_EQ(contentOf(path), c.body) << c.path;
    }
    // Each case saves under a name of its own, so an equal count means that no partial file is
    // left.
    EXPECT_EQ(folderNames().size(), std::size(cases));
}

// DownloadToFile does not call refuseWebPage(), so the same kind of page that
// transferRefusingPages turns away is stored here like any other body.
TEST_F(FileTransferTest, AWebPageIsSavedWhenTheLinkMayNameOne) {
    site.file("/index.mp3", "<!doctype html><p>a page", {.contentType = "text/html"});
    EXPECT_EQ(DownloadToFile(site.url("/index.mp3"), target(), nullptr), 0);
    EXPECT_EQ(contentOf(target()), "<!doctype html><p>a page");
}

// A folder on a filesystem of 64 KiB when mounting is allowed; else writes fail as on a full disk.
class FullDisk {
public:
    explicit FullDisk(const QString& folder) : folder_(QFile::encodeName(folder)) {
        // Mounting needs privileges that a test run may lack, so the result decides which way the
        // disk is made full. The mount covers the folder: what is written there lives in the tmpfs
        // and disappears from view once it is unmounted.
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, "size=64k") == 0;
        if (!mounted_)
            PartialFile::setWriteFailureHook([] { return ENOSPC; });
    }
    // Undoes whichever way was taken. MNT_DETACH takes the mount out of the tree even if something
    // still has it open. The hook is static, so leaving it set would make the writes of later
    // tests fail with ENOSPC too.
    ~FullDisk() {
        if (mounted_)
            ::umount2(folder_.constData(), MNT_DETACH);
        else
            PartialFile::setWriteFailureHook(nullptr);
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
};

// The disk is written on the file worker, not on the thread that drives the transfers; a write
// that fails there, even one of the last bytes, gives the file's error and no file.
TEST_F(FileTransferTest, TheDiskIsWrittenOffTheCallersThreadAndItsErrorsStillCount) {
    const QByteArray body = patterned(600000);
    site.file("/f.mp3", body, {.chunked = true});
    struct Case {
        const char* name;
        int failingWrite; // 0: none
        int code;
    };
    const Case cases[] = {{"every write works", 0, 0},
                          {"the first write fails", 1, 61},
                          {"a late write fails", 4, 61}};
    const std::thread::id caller = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target());
        // Atomic because the hook runs on the file worker while this thread goes on with the
        // transfer.
        std::atomic<int> writes{0};
        std::atomic<int> onCaller{0};
        // The hook is asked at each write and returns an errno, or 0 to let the write go ahead.
        // With failingWrite 4, the first three calls return 0 and the fourth ENOSPC, which comes
        // out of the transfer as 61. With failingWrite 0 the comparison never holds, since the
        // count starts at 1.
        PartialFile::setWriteFailureHook([&] {
            if (std::this_thread::get_id() == caller)
                ++onCaller;
            return ++writes == c.failingWrite ? ENOSPC : 0;
        });
        EXPECT_EQ(DownloadToFile(site.url("/f.mp3"), target(), nullptr), c.code);
        // The hook refers to the counters of this round, so it has to go before they do.
        PartialFile::setWriteFailureHook(nullptr);
        // Shows that the failing write was really reached; for the case without a failure, at
        // least two writes must have gone through the hook, or the check on the thread would prove
        // little.
        EXPECT_GE(writes, c.failingWrite ? c.failingWrite : 2);
        EXPECT_EQ(onCaller, 0);
        EXPECT_EQ(folderNames(), c.code ? QStringList() : QStringList{"f.mp3"});
        if (!c.code) {
            // Compared inside EXPECT_TRUE, so a mismatch does not print two arrays of 600000
            // bytes.
            EXPECT_TRUE(contentOf(target()) == body);
        }
    }
}

// The hash is taken beside the writes: it is that of the bytes saved, however the body came in.
TEST_F(FileTransferTest, TheHashIsThatOfTheSavedBytes) {
    site.file("/chunked.mp3", patterned(600000), {.chunked = true});
    // 3 << 20 is 3145728 bytes, many blocks long, and the ETag makes this a body that could be
    // resumed.
    site.file("/kept.mp3", patterned(3 << 20), {.etag = "\"v1\""});
    site.file("/empty.mp3", "");
    // Small with a length: hashed in the steps of its writes.
    site.file("/small.mp3", patterned(2048));
    struct Case {
        const char* path;
        int code;
    };
    const Case cases[] = {
        {"/chunked.mp3", 0}, {"/kept.mp3", 0}, {"/empty.mp3", 0}, {"/small.mp3", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileTransfer transfer(site.url(c.path), target(), {});
        std::optional<int> code;
        while (!(code = transfer.poll()))
            transfer.step();
        ASSERT_EQ(*code, c.code);
        // Read after the code has come and before commit(), then compared with a hash taken
        // independently from the file on disk.
        const QString hash = transfer.sha256();
        ASSERT_EQ(transfer.commit(), 0);
        EXPECT_EQ(hash, sha256Of(contentOf(target())));
    }
}

// A file opened again, as a retry does, hashes only what it is given after that open, nothing
// included (the hash starts over with the first step handed over after the open).
TEST_F(FileTransferTest, TheHashStartsOverAtEachOpen) {
    PartialFile file;
    ASSERT_EQ(file.open(target()), 0);
    ASSERT_EQ(file.write("first", 5), 0);
    EXPECT_EQ(file.sha256(), sha256Of("first"));
    // Drops the open file without giving it its final name, as when a try is abandoned.
    file.discard();
    ASSERT_EQ(file.open(target()), 0);
    // Nothing has been written since the second open, so this must be the hash of no bytes and not
    // that of "first" carried over.
    EXPECT_EQ(file.sha256(), sha256Of(""));
    ASSERT_EQ(file.write("again", 5), 0);
    EXPECT_EQ(file.sha256(), sha256Of("again"));
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(contentOf(target()), "again");
}

// The same with the hash taken in the steps of the writes, as for a small body; a write that
// fails there still fails the file.
TEST_F(FileTransferTest, TheHashTakenWithTheWritesStartsOverAtEachOpenToo) {
    PartialFile file;
    ASSERT_EQ(file.open(target()), 0);
    file.hashWithWrites();
    ASSERT_EQ(file.write("first", 5), 0);
    EXPECT_EQ(file.sha256(), sha256Of("first"));
    file.discard();
    ASSERT_EQ(file.open(target()), 0);
    // Asked for again after the second open, as after the first: each open here is followed by its
    // own call.
    file.hashWithWrites();
    EXPECT_EQ(file.sha256(), sha256Of(""));
    ASSERT_EQ(file.write("again", 5), 0);
    ASSERT_EQ(file.write(" more", 5), 0);
    ASSERT_EQ(file.commit(), 0);
    // The hash can still be read after commit() and covers both writes in order.
    EXPECT_EQ(file.sha256(), sha256Of("again more"));
    EXPECT_EQ(contentOf(target()), "again more");
    ASSERT_EQ(file.open(target("g.mp3")), 0);
    file.hashWithWrites();
    PartialFile::setWriteFailureHook([] { return ENOSPC; });
    // write() returns 0 although the disk refuses the bytes, because the write itself happens
    // later on the worker. The error is kept and comes out at commit(), so a caller cannot take a
    // 0 from write() as proof that the bytes are stored.
    ASSERT_EQ(file.write("lost", 4), 0);
    // Has to come before the hook is removed: a write still waiting at that point would find no
    // hook and succeed.
    file.settle();
    PartialFile::setWriteFailureHook(nullptr);
    EXPECT_EQ(file.commit(), FileErrorNumber(ENOSPC));
    EXPECT_EQ(folderNames(), QStringList{"f.mp3"});
}

// The body of 400000 bytes cannot fit in 64 KiB, which is 65536 bytes, so the write fails whether
// the folder is really mounted or the hook stands in for it.
TEST_F(FileTransferTest, AFullDiskGivesSixtyOneAndNoFile) {
    site.file("/big.mp3", patterned(400000));
    ASSERT_TRUE(QDir(dir.path()).mkdir("small"));
    const QString folder = dir.filePath("small");
    {
        FullDisk full(folder);
        EXPECT_EQ(DownloadToFile(site.url("/big.mp3"), folder + "/big.mp3", &progress), 61);
        // Checked while the full disk is still in place. Once it is unmounted, the folder
        // underneath would look empty even if a part had been left.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

} // namespace
} // namespace quarrix

namespace quarrix {
namespace {

// A broken first answer with a validator leaves a kept part; what the second answer says
// decides whether it is resumed or the file starts over.
TEST_F(FileTransferTest, AKeptPartIsResumedOnlyWhenTheServerGivesItsRest) {
    const QByteArray whole = patterned(40000);
    // Announces 40000 bytes and closes after 15000, so the transfer knows that 25000 are missing.
    // The validator line is what allows a later request to ask for them.
    const auto broken = [&](const QByteArray& validator) {
        return test::RawReply{"HTTP/1.1 200 OK\r\nContent-Length: 40000\r\n" + validator +
                                  "Connection: close\r\n\r\n" + whole.left(15000),
                              0, false};
    };
    // Computes Content-Length from the body given, so these answers are complete ones.
    const auto answer = [](const QByteArray& head, const QByteArray& body) {
        return test::RawReply{head + "Content-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body,
                              0, false};
    };
    const QByteArray changed = patterned(30000).toUpper();
    const test::RawReply fresh = answer("HTTP/1.1 200 OK\r\nETag: \"v2\"\r\n", changed);
    struct Case {
        const char* name;
        QList<test::RawReply> replies;
        QByteArray file;    // what ends under the name
        QList<bool> ranged; // which requests asked for a range
    };
    // The rest runs from 15000 to 39999, which is 25000 bytes and completes the 40000. A reply of
    // 200 to the range request carries the whole changed file and is used at once, without a third
    // request. A 416, or a range that starts at 0 instead of 15000, cannot be joined to the part,
    // so the next request asks for the whole file. Without a validator no range is asked for at
    // all.
    const Case cases[] = {
        {"the rest",
         {broken("ETag: \"v1\"\r\n"),
          answer("HTTP/1.1 206 Partial Content\r\nETag: \"v1\"\r\nContent-Range: bytes "
                 "15000-39999/40000\r\n",
                 whole.mid(15000))},
         whole,
         {false, true}},
        {"by its date",
         {broken("Last-Modified: Tue, 10 May 2011 04:30:00 GMT\r\n"),
          answer("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 15000-39999/40000\r\n",
                 whole.mid(15000))},
         whole,
         {false, true}},
        {"a changed file", {broken("ETag: \"v1\"\r\n"), fresh}, changed, {false, true}},
        {"a range it cannot give",
         {broken("ETag: \"v1\"\r\n"), answer("HTTP/1.1 416 Range Not Satisfiable\r\n", "no"),
          fresh},
         changed,
         {false, true, false}},
        {"another range",
         {broken("ETag: \"v1\"\r\n"),
          answer("HTTP/1.1 206 Partial Content\r\nETag: \"v1\"\r\nContent-Range: bytes "
                 "0-24999/40000\r\n",
                 whole.left(25000)),
          fresh},
         changed,
         {false, true, false}},
        {"no validator", {broken({}), fresh}, changed, {false, false}},
    };
    // The longest cases need three requests: the broken one, the range that fails and the fresh
    // start.
    ASSERT_EQ(OverrideProgramSetting(QStringLiteral("retries"), QStringLiteral("2")), "");
    const test::ScopedNetTimeScale fast(0.001);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target());
        test::RawReplyServer server(c.replies);
        EXPECT_EQ(DownloadToFile(server.url("/f.mp3"), target(), nullptr), 0);
        EXPECT_TRUE(contentOf(target()) == c.file);
        EXPECT_EQ(folderNames(), QStringList{"f.mp3"}) << "nothing kept once whole";
        const QList<QByteArray> requests = server.requests();
        // Must hold before the loop, which reads both lists with one index.
        ASSERT_EQ(requests.size(), c.ranged.size());
        for (qsizetype i = 0; i < requests.size(); ++i)
            EXPECT_EQ(requests[i].contains("\r\nRange: bytes=15000-\r\n"), c.ranged[i]) << i;
    }

    // Out of retries, the part and its state stay for the next run; a cancel takes both.
    QFile::remove(target());
    {
        test::RawReplyServer server({broken("ETag: \"v1\"\r\n")});
        EXPECT_EQ(DownloadToFile(server.url("/f.mp3"), target(), nullptr), DeviceIoError);
    }
    // Two names: the kept part and the state that goes with it. The final name is not among them,
    // and the part holds exactly the 15000 bytes that came.
    EXPECT_EQ(folderNames().size(), 2) << folderNames().join(' ').toStdString();
    EXPECT_EQ(contentOf(KeptPartPath(target())), whole.left(15000));
    test::RawReplyServer again({broken("ETag: \"v1\"\r\n")});
    bool cancel = false;
    RecordedProgress watcher;
    // The check turns true once the server has received a request, so the cancel lands in a
    // running transfer that found the earlier part. Code 1 has to clear away the part and its
    // state, although another run had left them.
    EXPECT_EQ(DownloadToFile(again.url("/f.mp3"), target(), &watcher,
                             [&] { return cancel = !again.requests().isEmpty(); }),
              1);
    EXPECT_EQ(folderNames(), QStringList());
    ClearProgramSettingOverrides();
}

} // namespace
} // namespace quarrix
