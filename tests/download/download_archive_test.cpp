// The download archive against real files: what a run writes is there for the next connection
// and for other programs, rows of files found again keep what describes them, and a file that is
// no archive is left alone.
#include "download/download_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// What another program reading the file sees: the first column of the first row.
QString readOutside(const QString& file, const char* sql) {
    // Every failure ends in a null string: no file, no such table, no row. As toInt() makes that
    // 0, a caller that polls can ask before the first commit. Being a connection of its own, it
    // sees committed rows only, never another connection's open batch.
    sqlite3* db = nullptr;
    QString value;
    // Read-only without the create flag, so asking for a file that is not there does not make it.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // The text belongs to the statement, so it is copied into value before this. The statement
        // must go before the connection, as sqlite3_close() refuses while one is left; finalizing
        // null after a failed prepare does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}

// Gives no time, though the tests expect one on the rows they find: the archive has to fill it in.
ArchiveEntry savedEntry(const QString& url) {
    return {url, u"/save/x.mp3"_s, 1234, u"\"v1\""_s, u"Tue, 10 May 2011 04:30:00 GMT"_s, u"ab12"_s,
            {}};
}

// Each test gets a new fixture and so an empty folder of its own. Archives are locals of the test
// body, so they are closed before the folder is removed.
class DownloadArchiveTest : public ::testing::Test {
protected:
    QString file() const { return dir.filePath(u"archive.sqlite3"_s); }
    QTemporaryDir dir;
};

TEST_F(DownloadArchiveTest, RowsOutliveTheConnectionAndOthersCanReadThemInWalMode) {
    {
        DownloadArchive archive(file());
        EXPECT_FALSE(archive.find(u"http://h/x.mp3"_s));
        // Only a write makes the file.
        EXPECT_FALSE(QFile::exists(file()));
        archive.recordSaved(savedEntry(u"http://h/x.mp3"_s));
        // The open batch is seen by its own connection.
        const std::optional<ArchiveEntry> found = archive.find(u"http://h/x.mp3"_s);
        // Stops the test here, as reading through an empty optional is undefined.
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, u"/save/x.mp3"_s);
        EXPECT_FALSE(found->time.isEmpty());
        // Ends the batch; until then the row is visible to this connection but not to the outside
        // reader below.
        archive.flush();
        EXPECT_EQ(readOutside(file(), "SELECT count(*) FROM files"), u"1"_s);
    }
    // WAL mode is stored in the database file, so it can still be read after the archive has
    // closed.
    EXPECT_EQ(readOutside(file(), "PRAGMA journal_mode"), u"wal"_s);
    // A new connection, so the values below come from the file and not from anything the first one
    // held in memory.
    DownloadArchive again(file());
    const std::optional<ArchiveEntry> found = again.find(u"http://h/x.mp3"_s);
    ASSERT_TRUE(found);
    const ArchiveEntry expected = savedEntry(u"http://h/x.mp3"_s);
    EXPECT_EQ(found->size, expected.size);
    EXPECT_EQ(found->etag, expected.etag);
    EXPECT_EQ(found->lastModified, expected.lastModified);
    EXPECT_EQ(found->sha256, expected.sha256);
    // Another letter case is another address.
    EXPECT_FALSE(again.find(u"http://h/X.mp3"_s));
}

TEST_F(DownloadArchiveTest, AFileFoundAgainKeepsItsValidatorsOnlyWhileItIsTheSameFile) {
    struct Case {
        const char* name;
        QString path;
        qint64 size;
        bool keeps;
    };
    const Case cases[] = {
        {"same path and size", u"/save/x.mp3"_s, 1234, true},
        {"another size", u"/save/x.mp3"_s, 99, false},
        {"another path", u"/other/x.mp3"_s, 1234, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without rows. The archive of the case before was closed at the end of
        // its loop body, so the file is free to go.
        QFile::remove(file());
        DownloadArchive archive(file());
        archive.recordSaved(savedEntry(u"http://h/x.mp3"_s));
        archive.recordFound(u"http://h/x.mp3"_s, c.path, c.size);
        const std::optional<ArchiveEntry> found = archive.find(u"http://h/x.mp3"_s);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, c.path);
        EXPECT_EQ(found->size, c.size);
        // Path and size always take the new values; the validators stay only if both match the
        // saved row. Size 99 against 1234 empties etag and sha256.
        EXPECT_EQ(found->etag.isEmpty(), !c.keeps);
        EXPECT_EQ(found->sha256.isEmpty(), !c.keeps);
    }
    DownloadArchive archive(file());
    // No row exists for this address, so one is added, with no validators to carry over.
    archive.recordFound(u"http://h/new.mp3"_s, u"/save/new.mp3"_s, 5);
    const std::optional<ArchiveEntry> added = archive.find(u"http://h/new.mp3"_s);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->size, 5);
    EXPECT_TRUE(added->etag.isEmpty());
}

// Bounded: polls until the count is reached or five seconds have gone.
bool countReaches(const QString& file, int rows) {
    for (int i = 0; i < 250; ++i) {
        // At least, not exactly, since several rows can arrive between two polls.
        if (readOutside(file, "SELECT count(*) FROM files").toInt() >= rows)
            return true;
        QThread::msleep(20);
    }
    return false;
}

TEST_F(DownloadArchiveTest, ManyRowsGoInBatchesAndAllArrive) {
    {
        // There is no flush() here: 1000 of the 1200 rows must arrive while the archive is open,
        // and the rest at the latest when it closes at the end of this block.
        DownloadArchive archive(file());
        for (int i = 0; i < 1200; ++i)
            archive.recordSaved(savedEntry(u"http://h/%1.mp3"_s.arg(i)));
        // Whole batches reach the file while the connection lasts.
        EXPECT_TRUE(countReaches(file(), 1000));
        // One row from the first batch and the very last one, which may still be in the open
        // batch.
        EXPECT_TRUE(archive.find(u"http://h/0.mp3"_s));
        EXPECT_TRUE(archive.find(u"http://h/1199.mp3"_s));
    }
    EXPECT_EQ(readOutside(file(), "SELECT count(*) FROM files"), u"1200"_s);
    EXPECT_EQ(readOutside(file(), "PRAGMA integrity_check"), u"ok"_s);
}

// A run that never looks rows up keeps none of them for find(); one that does lets the oldest go
// once they are written. Either way find() must tell what was recorded, also of rows replaced,
// found again and long written.
TEST_F(DownloadArchiveTest, FindTellsWhatWasRecordedWhetherRowsAreKeptOrNot) {
    const auto url = [](int i) { return u"http://h/%1.mp3"_s.arg(i); };
    const auto record = [&](DownloadArchive& archive) {
        // 3000 saves over 2500 addresses: 2500 to 2999 wrap round to 0 to 499, replacing those
        // rows.
        for (int i = 0; i < 3000; ++i)
            archive.recordSaved(savedEntry(url(i % 2500)));
        // The size equals the saved one, so the path alone decides: odd numbers keep their
        // validators, even ones lose them. Multiples of 7 from 2500 up, such as 2996, were never
        // saved and become new rows.
        for (int i = 0; i < 3000; i += 7)
            archive.recordFound(url(i), i % 2 ? u"/save/x.mp3"_s : u"/other/x.mp3"_s, 1234);
        archive.recordFound(url(4000), u"/save/new.mp3"_s, 5);
    };
    DownloadArchive kept(file());
    DownloadArchive notKept(dir.filePath(u"other.sqlite3"_s), false);
    record(kept);
    record(notKept);
    // Picked for the edges: 499 was saved twice, 2499 is saved and found again at the same path,
    // 2996 is only found, and 2500, 2999 and 4001 have no row.
    for (const int i : {0, 1, 7, 14, 499, 2499, 2500, 2996, 2999, 4000, 4001}) {
        SCOPED_TRACE(i);
        const std::optional<ArchiveEntry> a = kept.find(url(i));
        const std::optional<ArchiveEntry> b = notKept.find(url(i));
        ASSERT_EQ(bool(a), bool(b));
        const bool found = i % 7 == 0 && i < 3000;
        EXPECT_EQ(bool(a), i < 2500 || found || i == 4000);
        if (!a)
            continue;
        EXPECT_EQ(a->url, url(i));
        EXPECT_EQ(b->url, url(i));
        EXPECT_EQ(a->path, b->path);
        EXPECT_EQ(a->size, b->size);
        EXPECT_EQ(a->etag, b->etag);
        EXPECT_EQ(a->lastModified, b->lastModified);
        EXPECT_EQ(a->sha256, b->sha256);
        // Times are not compared with each other, as the two archives were filled one after the
        // other.
        EXPECT_FALSE(a->time.isEmpty());
        EXPECT_FALSE(b->time.isEmpty());
        const bool foundElsewhere = found && i % 2 == 0;
        EXPECT_EQ(a->path, i == 4000        ? u"/save/new.mp3"_s
                           : foundElsewhere ? u"/other/x.mp3"_s
                                            : u"/save/x.mp3"_s);
        // 14 lost its etag by moving, 2499 kept it, and 2996 and 4000 never had one.
        EXPECT_EQ(a->etag.isEmpty(), foundElsewhere || i >= 2500);
    }
}

TEST_F(DownloadArchiveTest, ABatchLeftOpenWhileTheRunWaitsEndsByItself) {
    // Stays open and is never flushed, so only the archive itself can end the batch.
    DownloadArchive archive(file());
    archive.recordSaved(savedEntry(u"http://h/a.mp3"_s));
    // No other row comes (a long transfer): the batch still ends, and with it the lock that kept
    // another run from writing.
    EXPECT_TRUE(countReaches(file(), 1));
    // SQLite allows one writer at a time, so this second connection can write only once the first
    // has let go.
    DownloadArchive other(file());
    other.recordSaved(savedEntry(u"http://h/b.mp3"_s));
    other.flush();
    EXPECT_EQ(readOutside(file(), "SELECT count(*) FROM files"), u"2"_s);
    EXPECT_TRUE(other.find(u"http://h/a.mp3"_s));
}

TEST_F(DownloadArchiveTest, AnAddressIsKeptWithoutItsPassword) {
    const QString signedIn = u"http://alice:s3cret@h/x.mp3"_s;
    {
        DownloadArchive archive(file());
        archive.recordSaved(savedEntry(signedIn));
        archive.recordFound(u"http://bob:hunter2@h/y.mp3"_s, u"/save/y.mp3"_s, 1);
    }
    EXPECT_EQ(readOutside(file(), "SELECT url FROM files ORDER BY url"), u"http://alice@h/x.mp3"_s);
    // Reads raw bytes of every file left in the folder, as a query would not show text remaining
    // in unused pages or side files.
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        QFile in(dir.filePath(name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        EXPECT_FALSE(bytes.contains("s3cret")) << name.toStdString();
        EXPECT_FALSE(bytes.contains("hunter2")) << name.toStdString();
    }
    DownloadArchive archive(file());
    // The lookup has to drop the password just as recording does, so both forms reach the same
    // row.
    EXPECT_TRUE(archive.find(signedIn));
    EXPECT_TRUE(archive.find(u"http://alice@h/x.mp3"_s));
}

TEST_F(DownloadArchiveTest, AFileThatIsNoArchiveIsLeftAsItWas) {
    const QByteArray bytes = "this is not a database, and it stays what it is\n";
    {
        // The block closes the file, so its bytes are on disk before the archive opens it.
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    {
        DownloadArchive archive(file());
        EXPECT_FALSE(archive.find(u"http://h/x.mp3"_s));
        archive.recordSaved(savedEntry(u"http://h/x.mp3"_s));
        archive.recordFound(u"http://h/y.mp3"_s, u"/save/y.mp3"_s, 1);
        // What was just recorded is not found either: without a usable file the archive does not
        // answer from memory.
        EXPECT_FALSE(archive.find(u"http://h/x.mp3"_s));
    }
    QFile in(file());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), bytes);
}

TEST_F(DownloadArchiveTest, AnArchiveThatCannotBeMadeHoldsNothingUp) {
    // SQLite can create a file but not its folder, so opening fails here.
    const QString missing = dir.filePath(u"gone/archive.sqlite3"_s);
    {
        DownloadArchive archive(missing);
        for (int i = 0; i < 3; ++i)
            archive.recordSaved(savedEntry(u"http://h/%1.mp3"_s.arg(i)));
        archive.flush();
        archive.recordFound(u"http://h/y.mp3"_s, u"/save/y.mp3"_s, 1);
        // Recording and flushing again after a failed flush must still return normally.
        archive.flush();
    }
    // Looks for the folder itself: the archive must not have made it to get its file.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"gone"_s)));
}

} // namespace
} // namespace quarrix
