// Unattended runs that keep a download archive: what the first run saved is described in it, an
// overwrite row asks the server whether its files changed, --skip-archived passes over a file that
// was moved away, and a run killed in the middle leaves an archive the next run can use.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Tests serve this body first and later swap in other bytes under the same name, so the saved
// bytes tell whether a run fetched the file again or kept it.
const QByteArray kBody = "the first body of the file, long enough to tell apart\n";
// The inner quotes belong to the tag: HTTP sends entity tags quoted, and both the archive column
// and If-None-Match are compared with them in place.
const QByteArray kEtag = "\"v1\"";
// Compared byte for byte with the archive column and the If-Modified-Since header, so the program
// has to hand the server's own text back unchanged.
const QByteArray kModified = "Tue, 10 May 2011 04:30:00 GMT";

// The rows of the archive as another program reads them, one text a row, columns joined by "|".
QStringList archiveRows(const QString& file, const char* sql) {
    // A file that can't be opened or a statement that can't be prepared gives an empty list, the
    // same as a query without rows. Polling callers rely on that while the archive doesn't exist
    // yet.
    QStringList rows;
    sqlite3* db = nullptr;
    // Read-only without the create flag: looking too early fails instead of leaving an empty
    // database where the program is about to make its own.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        // Stays null if preparing fails, which sqlite3_finalize accepts as nothing to do.
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
            // Anything but a row ends the loop, an error as well as the regular end, so a failed
            // read shows up as too few rows.
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    const auto* text =
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                    // SQLite returns a null pointer for an SQL NULL; writing it out as a word
                    // keeps it apart from an empty text.
                    columns.append(text ? QString::fromUtf8(text) : u"NULL"_s);
                }
                rows.append(columns.join(u'|'));
            }
        }
        sqlite3_finalize(statement);
    }
    // Runs after a failed open too, since SQLite usually hands out a handle even then. The
    // statement has to be finalized first, or sqlite3_close refuses and the connection stays open.
    sqlite3_close(db);
    return rows;
}

// Each test has its own program folder and site, while the runs within one test share them:
// archive, settings, log and saved files carry over from run to run. A test therefore runs once to
// fill the archive, changes the site, the disk or the settings, and runs again to see what the
// archive made the program do.
class DownloadArchiveRunTest : public ::testing::Test {
protected:
    QString list(bool overwrite, const QString& pattern = u"href=\"([^\"]+\\.mp3)\""_s) {
        // Rewritten on each call, so a test can switch over_write between runs. The three-argument
        // arg() fills its places in one pass, so a percent sign in the URL or the pattern isn't
        // taken for another place.
        home.writeText(u"list.dat"_s,
                       u"1 description = 毎晩\r\n1 root = %1\r\n1 file_pattern = %2\r\n"
                       u"1 save_path = dl\r\n1 over_write = %3\r\n"_s.arg(
                           site.url(u"/"_s), pattern, overwrite ? u"1"_s : u"0"_s));
        return home.path(u"list.dat"_s);
    }
    // Blocks until the program ends or the wait gives up, so callers check ended before they trust
    // the exit code. Extra options come before the list file.
    ProgramEnd run(bool overwrite, QStringList options = {}) {
        options << u"-f"_s << list(overwrite) << u"-a"_s;
        return RunProgram(home.environment(), options);
    }
    // Has to agree with save_path in list(): the relative "dl" lies in the program folder.
    QString saved(const QString& name) const { return home.programFolder() + u"/dl/"_s + name; }
    QString archive() const { return home.programFolder() + u"/archive.sqlite3"_s; }
    QByteArray log() const { return BytesOf(home.programFolder() + u"/log.txt"_s); }

    ProgramHome home;
    TestSite site;
};

TEST_F(DownloadArchiveRunTest, TheFirstRunDescribesEverySavedFile) {
    // Served without an ETag or a date, so its row must hold NULL in both columns while size and
    // hash are still filled in.
    const QByteArray other = "no validators for this one";
    site.page(u"/"_s, u"<a href=\"a.mp3\">a</a> <a href=\"b.mp3\">b</a>"_s)
        .file(u"/a.mp3"_s, kBody, {.lastModified = kModified, .etag = kEtag})
        .file(u"/b.mp3"_s, other);
    const ProgramEnd end = run(false);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(kBody, QCryptographicHash::Sha256).toHex());
    const QString otherSha =
        QString::fromLatin1(QCryptographicHash::hash(other, QCryptographicHash::Sha256).toHex());
    // ORDER BY fixes the order of the two rows. The one for b.mp3 reads URL, path, 26, NULL, NULL
    // and hash, joined by bars.
    EXPECT_EQ(
        archiveRows(archive(), "SELECT url, path, size, etag, last_modified, sha256 FROM "
                               "files ORDER BY url"),
        (QStringList{QStringList{site.url(u"/a.mp3"_s), saved(u"a.mp3"_s),
                                 QString::number(kBody.size()), QString::fromLatin1(kEtag),
                                 QString::fromLatin1(kModified), sha}
                         .join(u'|'),
                     QStringList{site.url(u"/b.mp3"_s), saved(u"b.mp3"_s),
                                 QString::number(other.size()), u"NULL"_s, u"NULL"_s, otherSha}
                         .join(u'|')}));
    // The journal mode is stored in the database file, so this separate connection sees what the
    // program chose. With a write-ahead log, others can read while the program writes.
    EXPECT_EQ(archiveRows(archive(), "PRAGMA journal_mode"), QStringList{u"wal"_s});
    // A file found there the next time keeps its row as it was.
    const QStringList before = archiveRows(archive(), "SELECT * FROM files ORDER BY url");
    const ProgramEnd again = run(false);
    EXPECT_EQ(again.exitCode, 0) << again.errors.constData();
    // SELECT * also covers columns the query above doesn't name, so a row merely written anew with
    // some changed value would fail.
    EXPECT_EQ(archiveRows(archive(), "SELECT * FROM files ORDER BY url"), before);
    EXPECT_EQ(log().count("  - Skip - already existed"), 2) << log().constData();
}

TEST_F(DownloadArchiveRunTest, AnOverwriteRowKeepsAFileTheServerSaysIsNotModified) {
    site.page(u"/"_s, u"<a href=\"a.mp3\">a</a>"_s)
        .file(u"/a.mp3"_s, kBody, {.lastModified = kModified, .etag = kEtag});
    // Nothing is archived yet, so even an overwrite row fetches plainly here; this run stores the
    // validators the next one sends.
    ASSERT_EQ(run(true).exitCode, 0);
    ASSERT_EQ(BytesOf(saved(u"a.mp3"_s)), kBody);

    // The server would send other bytes if asked without the validators.
    site.file(u"/a.mp3"_s, "other bytes", {.lastModified = kModified, .etag = kEtag});
    const ProgramEnd end = run(true);
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    // "other bytes" here would mean that the server answered in full.
    EXPECT_EQ(BytesOf(saved(u"a.mp3"_s)), kBody);
    const QByteArray text = log();
    EXPECT_TRUE(text.contains(
        ("  - Skip - not modified\r\n    " + site.url(u"/a.mp3"_s) + u"\r\n\r\n"_s).toUtf8()))
        << text.constData();
    const QList<SeenRequest> seen = site.seen();
    // last() on an empty list is undefined, so the test has to stop here if no request came in.
    ASSERT_FALSE(seen.isEmpty());
    const SeenRequest& last = seen.last();
    EXPECT_EQ(last.target, "/a.mp3");
    EXPECT_EQ(last.header("If-None-Match"), kEtag);
    EXPECT_EQ(last.header("If-Modified-Since"), kModified);

    // A changed file is the plain overwrite.
    site.file(u"/a.mp3"_s, "changed bytes", {.lastModified = kModified, .etag = "\"v2\""});
    // The request still carries "v1" while the site now has "v2". The date is unchanged, so the
    // tag alone has to decide; HTTP gives If-None-Match precedence over If-Modified-Since.
    const ProgramEnd changed = run(true);
    EXPECT_EQ(changed.exitCode, 0) << changed.errors.constData();
    EXPECT_EQ(BytesOf(saved(u"a.mp3"_s)), "changed bytes");
    // Exactly one row: the new tag replaces the old one instead of adding a second row for the
    // same URL.
    EXPECT_EQ(archiveRows(archive(), "SELECT etag FROM files"), QStringList{u"\"v2\""_s});

    // A file changed on the disk since is fetched whole, not asked about.
    {
        // The block closes the file, and so flushes it, before the next run looks at it. It now
        // has 6 bytes where the archive recorded 13.
        QFile file(saved(u"a.mp3"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("edited");
    }
    const int before = site.requests(u"/a.mp3"_s);
    EXPECT_EQ(run(true).exitCode, 0);
    // One more request and no second: the full fetch comes at once, not after a conditional try.
    EXPECT_EQ(site.requests(u"/a.mp3"_s), before + 1);
    EXPECT_EQ(BytesOf(saved(u"a.mp3"_s)), "changed bytes");
    EXPECT_TRUE(site.seen().last().header("If-None-Match").isEmpty());
}

TEST_F(DownloadArchiveRunTest, SkipArchivedPassesOverAMovedFileAndIsOffByDefault) {
    site.page(u"/"_s, u"<a href=\"a.mp3\">a</a>"_s).file(u"/a.mp3"_s, kBody);
    ASSERT_EQ(run(false).exitCode, 0);
    ASSERT_TRUE(QFile::rename(saved(u"a.mp3"_s), home.path(u"moved.mp3"_s)));
    // With the folder renamed as well, a "dl" found after the next run can only have been made by
    // that run.
    ASSERT_TRUE(QDir(home.programFolder()).rename(u"dl"_s, u"gone"_s));

    const ProgramEnd end = run(false, {u"--skip-archived"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    // The one request is the first run's.
    EXPECT_EQ(site.requests(u"/a.mp3"_s), 1);
    // Not even its folder is made again.
    EXPECT_FALSE(QFileInfo::exists(home.programFolder() + u"/dl"_s));
    const QByteArray text = log();
    EXPECT_TRUE(text.contains(
        ("  - Skip - downloaded before\r\n    " + site.url(u"/a.mp3"_s) + u"\r\n\r\n"_s).toUtf8()))
        << text.constData();

    // The setting does the same; without either the row decides.
    home.writeText(u"data/Quarrix/quarrix.conf"_s, u"skip archived = 1\n"_s);
    EXPECT_EQ(run(false).exitCode, 0);
    EXPECT_EQ(site.requests(u"/a.mp3"_s), 1);
    home.writeText(u"data/Quarrix/quarrix.conf"_s, u"skip archived = 0\n"_s);
    // Neither the archive nor the disk stops this row now: the file was moved away, so even with
    // over_write = 0 it is fetched, which brings the count to 2.
    EXPECT_EQ(run(false).exitCode, 0);
    EXPECT_EQ(site.requests(u"/a.mp3"_s), 2);
    EXPECT_EQ(BytesOf(saved(u"a.mp3"_s)), kBody);
}

// The first row's last files are still on their way into the archive when the next row starts:
// the second row must find every one of them.
TEST_F(DownloadArchiveRunTest, ALaterRowOfTheSameRunSkipsEveryFileAnEarlierRowSaved) {
    constexpr int kFiles = 200;
    QString links;
    for (int i = 0; i < kFiles; ++i) {
        const QString name = u"f%1.mp3"_s.arg(i);
        links += u"<a href=\"%1\">%1</a>"_s.arg(name);
        // All files share one body, yet the test expects 200 rows at the end: equal content under
        // different URLs must not be merged.
        site.file(u"/"_s + name, kBody);
    }
    site.page(u"/"_s, links);
    QString rows;
    // The rows save to dl1 and dl2, so the second can't skip because a file is already there; only
    // the archive can hold it back. The first arg() fills each %1 with the row number, the second
    // puts the URL in %2.
    for (int row = 1; row <= 2; ++row)
        rows += u"%1 description = row%1\r\n%1 root = %2\r\n%1 file_pattern = "
                u"href=\"([^\"]+\\.mp3)\"\r\n%1 save_path = dl%1\r\n"_s.arg(row)
                    .arg(site.url(u"/"_s));
    home.writeText(u"list.dat"_s, rows);

    const ProgramEnd end = RunProgram(
        home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s, u"--skip-archived"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    // Counts each file whose number of requests isn't exactly 1, so one that was never fetched
    // fails the test as well.
    int fetchedTwice = 0;
    for (int i = 0; i < kFiles; ++i)
        fetchedTwice += site.requests(u"/f%1.mp3"_s.arg(i)) != 1;
    EXPECT_EQ(fetchedTwice, 0);
    EXPECT_EQ(QDir(home.programFolder() + u"/dl1"_s).entryList(QDir::Files).size(), kFiles);
    EXPECT_FALSE(QFileInfo::exists(home.programFolder() + u"/dl2/f0.mp3"_s));
    EXPECT_EQ(archiveRows(archive(), "SELECT url FROM files").size(), kFiles);
}

TEST_F(DownloadArchiveRunTest, AKillInTheMiddleOfARunLeavesAnArchiveTheNextRunUses) {
    // Enough small files for whole batches to reach the file, then one that takes its time.
    constexpr int kFiles = 700;
    QString links;
    for (int i = 0; i < kFiles; ++i) {
        // Padded to four digits: 7 gives f0007.mp3, and the last name is f0699.mp3.
        const QString name = u"f%1.mp3"_s.arg(qlonglong(i), 4, 10, QChar(u'0'));
        links += u"<a href=\"%1\">%1</a>\n"_s.arg(name);
        site.file(u"/"_s + name, name.toLatin1());
    }
    links += u"<a href=\"slow.mp3\">slow</a>\n"_s;
    // 1 MiB in pieces of 1 KiB, 50 ms apart, is 1024 pieces or about 51 seconds, which keeps the
    // program busy while the loops below wait for a batch.
    site.file(u"/slow.mp3"_s, QByteArray(1 << 20, 'x'), {.pieceBytes = 1024, .pieceDelayMs = 50});
    site.page(u"/"_s, links);

    QProcess program;
    // Unlike run(), this returns while the program is still working, so the test can kill it in
    // the middle.
    StartProgram(program, home.environment(), {u"-f"_s, list(false), u"-a"_s});
    // Bounded: the program is killed once some batch is in, or after the loop.
    for (int i = 0; i < 1200 && site.streamedBytes(u"/slow.mp3"_s) == 0; ++i)
        QThread::msleep(50);
    // Until the archive and its table exist the query yields no rows, and the default "0" keeps
    // the loop waiting. 1200 rounds of 50 ms make the bound about a minute.
    for (int i = 0;
         i < 1200 &&
         archiveRows(archive(), "SELECT count(*) FROM files").value(0, u"0"_s).toInt() == 0;
         ++i)
        QThread::msleep(50);
    // SIGKILL gives the program no chance to write out a batch or close the database. Waiting for
    // its end makes sure that it no longer writes when the checks read the archive.
    program.kill();
    program.waitForFinished();

    EXPECT_EQ(archiveRows(archive(), "PRAGMA integrity_check"), QStringList{u"ok"_s});
    const int kept = archiveRows(archive(), "SELECT count(*) FROM files").value(0).toInt();
    EXPECT_GT(kept, 0);
    // 701 would mean that slow.mp3 was archived although its transfer never finished.
    EXPECT_LE(kept, kFiles);

    // Every archived file is passed over; the rest is fetched.
    site.file(u"/slow.mp3"_s, "now quick");
    const int before = site.requests(u"/f0000.mp3"_s);
    const ProgramEnd end = run(false, {u"--skip-archived"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_EQ(site.requests(u"/f0000.mp3"_s), before);
    // Exactly the rows that survived. Files already on the disk whose rows were lost in the kill
    // must not be told as archived: with 500 rows kept, 500 such lines are expected.
    EXPECT_EQ(log().count("  - Skip - downloaded before"), kept);
    // The 700 small files and slow.mp3 make 701, so the second run also filled in the rows the
    // kill had cost.
    EXPECT_EQ(archiveRows(archive(), "SELECT count(*) FROM files"),
              QStringList{QString::number(kFiles + 1)});
    EXPECT_EQ(archiveRows(archive(), "PRAGMA integrity_check"), QStringList{u"ok"_s});
}

// The files an archive leaves in the program folder, with their bytes.
QMap<QString, QByteArray> archiveFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    // The wildcard takes in SQLite's -wal and -shm files beside the database, so a leftover of
    // either kind shows up in the comparisons.
    for (const QString& name : QDir(folder).entryList({u"archive.sqlite3*"_s}, QDir::Files))
        files.insert(name, BytesOf(folder + u'/' + name));
    return files;
}

TEST_F(DownloadArchiveRunTest, WithTheArchiveOffNothingIsMadeReadOrAskedBy) {
    site.page(u"/"_s, u"<a href=\"a.mp3\">a</a>"_s)
        .file(u"/a.mp3"_s, kBody, {.lastModified = kModified, .etag = kEtag});
    home.writeText(u"data/Quarrix/quarrix.conf"_s, u"archive = 0\n"_s);
    const ProgramEnd first = run(true);
    ASSERT_TRUE(first.ended);
    EXPECT_EQ(first.exitCode, 0) << first.errors.constData();
    EXPECT_EQ(BytesOf(saved(u"a.mp3"_s)), kBody);
    EXPECT_TRUE(archiveFiles(home.programFolder()).isEmpty());

    // Nothing to skip by and no validators to ask with: the overwrite fetches in full, and the
    // skip that cannot work is said.
    site.file(u"/a.mp3"_s, "other bytes", {.lastModified = kModified, .etag = kEtag});
    // The tag and date are the same as before, so a conditional request would have kept the old
    // body; the new bytes prove a plain fetch.
    const ProgramEnd second = run(true, {u"--skip-archived"_s});
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.exitCode, 0) << second.errors.constData();
    EXPECT_TRUE(second.errors.contains("quarrix: skip archived passes over nothing: archive is 0, "
                                       "so no archive is read\n"))
        << second.errors.constData();
    EXPECT_EQ(BytesOf(saved(u"a.mp3"_s)), "other bytes");
    EXPECT_EQ(site.requests(u"/a.mp3"_s), 2);
    EXPECT_TRUE(site.seen().last().header("If-None-Match").isEmpty());
    EXPECT_TRUE(log().contains("  o Complete\r\n    " + site.url(u"/a.mp3"_s).toUtf8()))
        << log().constData();
    EXPECT_TRUE(archiveFiles(home.programFolder()).isEmpty());

    // An archive an earlier run kept is left byte for byte by a run without one.
    home.writeText(u"data/Quarrix/quarrix.conf"_s, u"archive = 1\n"_s);
    ASSERT_EQ(run(true).exitCode, 0);
    const QMap<QString, QByteArray> kept = archiveFiles(home.programFolder());
    // A normal end folds the write-ahead log into the database and removes the side files. Only
    // then does comparing this one file's bytes cover the whole archive.
    ASSERT_EQ(QStringList(kept.keys()), QStringList{u"archive.sqlite3"_s});
    site.file(u"/a.mp3"_s, "changed bytes", {.lastModified = kModified, .etag = "\"v2\""});
    // The settings file still says archive = 1, so the option has to win for this run.
    const ProgramEnd off = run(true, {u"--no-archive"_s});
    EXPECT_EQ(off.exitCode, 0) << off.errors.constData();
    // The notice belongs to a skip that was asked for; turning the archive off alone must not
    // bring it up.
    EXPECT_FALSE(off.errors.contains("skip archived")) << off.errors.constData();
    EXPECT_EQ(BytesOf(saved(u"a.mp3"_s)), "changed bytes");
    EXPECT_TRUE(site.seen().last().header("If-None-Match").isEmpty());
    // Compared before the query below, because opening a write-ahead-log database, even just to
    // read, can create side files next to it.
    EXPECT_EQ(archiveFiles(home.programFolder()), kept);
    // The site already serves "v2", so the old tag shows that the fetch without an archive wasn't
    // recorded.
    EXPECT_EQ(archiveRows(archive(), "SELECT etag FROM files"), QStringList{u"\"v1\""_s});
    const ProgramEnd help = RunProgram(home.environment(), {u"--help"_s});
    EXPECT_TRUE(help.output.contains("\n      --no-archive    keep no download archive this run"))
        << help.output.constData();
}

} // namespace
} // namespace quarrix::test
