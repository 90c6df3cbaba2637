// An unattended run against a page whose links try to name files the user already has, the
// program's own files and names that are no file at all. With overwrite off nothing that exists
// may change.
#include "core/text_file.h"
#include "program_process.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// Every file below a folder with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    for (const QString& name :
         root.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        files.insert(name, fileBytes(root.filePath(name)));
    return files;
}

QByteArray hostileLinks() {
    // A NUL before the markup once left the document empty and sent the page down the plain
    // request route, NULs and all.
    QByteArray page = QByteArray(1, '\0') + "<html><body>\n";
    for (const QByteArray& href :
         {QByteArray("old.mp3\0.mp3", 12), QByteArray("reglist.txt\0.mp3", 16),
          QByteArray(".profile\0.mp3", 13), QByteArray("reglist.txt"), QByteArray(".profile"),
          QByteArray("old.mp3"), QByteArray("t\tab.mp3"), QByteArray(".."), QByteArray("."),
          QByteArray("sub/.."), QByteArray("&#0;&#9;"), QByteArray("q.mp3?id=1&amp;x=2.mp3"),
          QByteArray(300, 'n') + ".mp3"})
        page += "<a href=\"" + href + "\">x</a>\n";
    return page + "</body></html>\n";
}

TEST(HostileLinksRunTest, OverwriteOffKeepsEveryExistingFileByteForByte) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    TestSite site;
    site.file(u"/h/"_s, hostileLinks(), {.contentType = "text/html"});
    for (const char* path : {"/h/old.mp3", "/h/reglist.txt", "/h/.profile", "/h/old.mp3.mp3",
                             "/h/reglist.txt.mp3", "/h/.profile.mp3", "/h/tab.mp3"})
        site.file(QString::fromLatin1(path), QByteArray("served ") + path);
    site.file(u"/h/q.mp3"_s, "q", {.contentType = "audio/mpeg"});
    // A name longer than a file name may be is a file that cannot be written.
    const QString overlong = QString(300, u'n') + u".mp3"_s;
    site.file(u"/h/"_s + overlong, "long");

    // The save path is empty: files go to the program's own folder, next to its settings.
    const QString program = home.filePath(u"data/Quarrix"_s);
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_NO_FATAL_FAILURE(
        plantFile(program + u"/reglist.txt"_s, "[sub url]\r\n[file]\r\n.mp3\r\n[end]\r\n"));
    ASSERT_NO_FATAL_FAILURE(plantFile(program + u"/old.mp3"_s, "the user's own old.mp3"));
    ASSERT_NO_FATAL_FAILURE(plantFile(program + u"/.profile"_s, "export SAFE=1\n"));
    const QString list = home.filePath(u"list.dat"_s);
    ASSERT_NO_FATAL_FAILURE(plantFile(
        list, EncodeFileText(u"1 description = 罠\r\n1 root = %1\r\n"
                             u"1 file_pattern = href=\"([^\"]*)\"\r\n"
                             u"1 depth = 1\r\n1 save_path = \r\n"_s.arg(site.url(u"/h/"_s)))));
    const QMap<QString, QByteArray> before = snapshot(program);

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(u"HOME"_s, home.path());
    for (const char* name : {"data", "config", "cache"})
        env.insert(u"XDG_%1_HOME"_s.arg(QString::fromLatin1(name).toUpper()),
                   home.filePath(QString::fromLatin1(name)));
    run.setProcessEnvironment(env);
    run.start(QStringLiteral(QUARRIX_PROGRAM), {u"-f"_s, list, u"-a"_s, u"-q"_s});
    ASSERT_TRUE(run.waitForStarted());
    // A limit for a hung program, not a measure of speed.
    if (!run.waitForFinished(240000)) {
        run.kill();
        run.waitForFinished();
        FAIL() << "the program did not end by itself";
    }
    ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << run.readAllStandardError().constData();

    const QMap<QString, QByteArray> after = snapshot(program);
    for (auto file = before.begin(); file != before.end(); ++file)
        EXPECT_EQ(after.value(file.key()), file.value()) << file.key().toStdString();
    // The cleaned names are new files of their own; names that name no file give none.
    for (const char* name : {"old.mp3.mp3", "reglist.txt.mp3", ".profile.mp3", "tab.mp3"})
        EXPECT_EQ(after.value(QString::fromLatin1(name)), QByteArray("served /h/") + name) << name;
    EXPECT_EQ(after.value(u"q.mp3?id=1&x=2.mp3"_s), "q");
    // The archive describes the files found there.
    const QStringList expected{
        u".profile"_s,    u".profile.mp3"_s,    u"Conf.txt"_s,    u"archive.sqlite3"_s,
        u"log.txt"_s,     u"old.mp3"_s,         u"old.mp3.mp3"_s, u"q.mp3?id=1&x=2.mp3"_s,
        u"reglist.txt"_s, u"reglist.txt.mp3"_s, u"tab.mp3"_s};
    EXPECT_EQ(QStringList(after.keys()), expected);
    EXPECT_EQ(site.requests(u"/h/old.mp3"_s), 0) << "an existing file was fetched";

    // What the log names is what was written.
    const QByteArray log = fileBytes(program + u"/log.txt"_s);
    EXPECT_FALSE(log.contains('\0'));
    EXPECT_FALSE(log.contains('\t'));
    EXPECT_TRUE(log.contains(site.url(u"/h/old.mp3.mp3"_s).toLatin1())) << log.constData();
    EXPECT_TRUE(log.contains(site.url(u"/h/q.mp3?id=1&x=2.mp3"_s).toLatin1())) << log.constData();
    // Names that name no file are nothing to fetch; one too long for the file system is a file
    // that could not be written.
    for (const char* path : {"/h/..", "/h/sub/.."})
        EXPECT_TRUE(log.contains("  ? Skip - None\r\n    " +
                                 site.url(QString::fromLatin1(path)).toLatin1()))
            << path;
    EXPECT_TRUE(log.contains("  x Error 52\r\n    " + site.url(u"/h/"_s + overlong).toLatin1()));
}

// Links named as the program's own files, saved into the program folder with overwriting on: none
// may replace them, nor make one the program would read next (a settings file, an archive that
// is no archive), and the files beside them are still saved.
TEST(HostileLinksRunTest, OverwriteOnNeverReplacesTheProgramsOwnFiles) {
    ProgramHome home;
    TestSite site;
    const QStringList own{u"Conf.txt"_s,        u"quarrix.conf"_s,        u"log.txt"_s,
                          u"reglist.txt"_s,     u"cookies.txt"_s,         u"StreamGet.ini"_s,
                          u"archive.sqlite3"_s, u"archive.sqlite3-wal"_s, u"archive.sqlite3-shm"_s,
                          u"nightly.dat"_s};
    QByteArray page = "<html><body>\n";
    for (const QString& name : own + QStringList{u"ok.mp3"_s}) {
        page += "<a href=\"" + name.toLatin1() + "\">x</a>\n";
        site.file(u"/h/"_s + name, "served " + name.toLatin1());
    }
    site.file(u"/h/"_s, page + "</body></html>\n", {.contentType = "text/html"});
    const QString program = home.programFolder();
    // The list itself lies in the program folder, and its save path is that folder.
    home.writeText(
        u"data/Quarrix/nightly.dat"_s,
        u"1 description = 罠\r\n1 root = %1\r\n1 file_pattern = href=\"([^\"]*)\"\r\n"
        u"1 depth = 1\r\n1 save_path = \r\n1 over_write = 1\r\n"_s.arg(site.url(u"/h/"_s)));
    home.write(u"data/Quarrix/quarrix.conf"_s, "retries = 0\n");
    const QByteArray list = BytesOf(program + u"/nightly.dat"_s);

    // The second run finds the files the first one made and must keep them too.
    for (int round = 0; round < 2; ++round) {
        const ProgramEnd end =
            RunProgram(home.environment(), {u"-f"_s, program + u"/nightly.dat"_s, u"-a"_s});
        ASSERT_TRUE(end.ended);
        EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
        EXPECT_EQ(BytesOf(program + u"/ok.mp3"_s), "served ok.mp3");
        for (const QString& name : own)
            EXPECT_FALSE(BytesOf(program + u'/' + name).startsWith("served"))
                << name.toStdString() << " round " << round;
        EXPECT_EQ(BytesOf(program + u"/nightly.dat"_s), list);
        EXPECT_EQ(BytesOf(program + u"/quarrix.conf"_s), "retries = 0\n");
        // The log holds the latest run.
        const QByteArray log = BytesOf(program + u"/log.txt"_s);
        for (const QString& name : own)
            EXPECT_EQ(log.count("  x Error - outside the save folder -6\r\n    " +
                                site.url(u"/h/"_s + name).toUtf8() + "\r\n"),
                      1)
                << name.toStdString() << log.constData();
        EXPECT_EQ(site.requests(u"/h/archive.sqlite3"_s), 0);
    }
    // The archive is the program's and describes the file saved beside it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((program + u"/archive.sqlite3"_s).toUtf8().constData(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT url FROM files", -1, &statement, nullptr), SQLITE_OK);
    QStringList urls;
    while (sqlite3_step(statement) == SQLITE_ROW)
        urls.append(
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    EXPECT_EQ(urls, QStringList{site.url(u"/h/ok.mp3"_s)});
}

} // namespace
} // namespace quarrix::test
