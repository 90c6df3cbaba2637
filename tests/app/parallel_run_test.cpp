// The built program with one transfer at a time and with several: the same log and the same files
// from a site whose files end in every way a run knows.
#include "core/text_file.h"
#include "core/transfer_parallelism.h"
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/repeating_site.h"
#include "support/test_server.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

struct ProgramRun {
    int exitCode = -1;
    QString log;                     // log.txt with the time of each entry left out
    QMap<QString, QByteArray> files; // everything under the save folders
    QStringList folders;             // the folders and links there
    QByteArray errors;               // with the seconds of the closing counts line left out
};

// One unattended run of `list` from a home of its own; `prepare` plants what the save folder
// "dl" holds before it.
ProgramRun RunList(const QString& list, const QStringList& options,
                   const std::function<void(const ProgramHome&)>& prepare) {
    ProgramHome home;
    home.writeText(u"sites.dat"_s, list);
    prepare(home);
    const ProgramEnd end = RunProgram(
        home.environment(), options + QStringList{u"-f"_s, home.path(u"sites.dat"_s), u"-a"_s});
    EXPECT_TRUE(end.ended) << "the program did not end by itself";
    ProgramRun seen;
    seen.exitCode = end.exitCode;
    seen.errors = QString::fromLocal8Bit(end.errors)
                      .replace(QRegularExpression(u"　[0-9.]+ 秒\n"_s), u"\n"_s)
                      .toLocal8Bit();
    const QString folder = home.programFolder();
    seen.log = DecodeFileText(BytesOf(folder + u"/log.txt"_s))
                   .replace(QRegularExpression(u"^-- [0-9/: ]+ ----\r$"_s,
                                               QRegularExpression::MultilineOption),
                            u"-- T ----\r"_s);
    const QDir saves(folder + u"/dl"_s);
    QDirIterator it(saves.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    for (int guard = 0; it.hasNext() && guard < 1000; ++guard) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink())
            seen.files.insert(saves.relativeFilePath(path), BytesOf(path));
        else
            seen.folders.append(saves.relativeFilePath(path));
    }
    seen.folders.sort();
    return seen;
}

class ParallelRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        QStringList links{u"slow.mp3"_s,    u"one.mp3"_s,    u"there.mp3"_s,
                          u"missing.mp3"_s, u"broken.mp3"_s, u"sub/one.mp3"_s};
        const Reply dated{.lastModified = "Tue, 10 May 2011 04:30:00 GMT"};
        Reply slow = dated;
        slow.pieceBytes = 5000;
        slow.pieceDelayMs = 20;
        site.file(u"/s/slow.mp3"_s, QByteArray(50000, 's'), slow)
            .file(u"/s/one.mp3"_s, QByteArray(30000, '1'), slow)
            .file(u"/s/sub/one.mp3"_s, "the second one", dated)
            .file(u"/s/there.mp3"_s, "new", dated)
            .file(u"/s/broken.mp3"_s, QByteArray(300000, 'b'),
                  {.lastModified = dated.lastModified, .dropAfter = 2000});
        for (int i = 0; i < 20; ++i) {
            const QString name = u"f%1.mp3"_s.arg(i);
            site.file(u"/s/"_s + name, name.toUtf8().repeated(i + 1), dated);
            links.append(name);
        }
        QString html;
        for (const QString& link : links)
            html += u"<a href=\"%1\">x</a>\n"_s.arg(link);
        site.page(u"/s/index.html"_s, html);
        list = u"1 description = 混在\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n1 depth = 1\r\n"
               u"1 save_path = dl\r\n1 disp_date = 1\r\n"_s.arg(site.url(u"/s/index.html"_s));
    }

    // Without retries: a retry's line comes when its wait ends, which parallel transfers change.
    ProgramRun run(const QStringList& options) {
        return RunList(
            list, options + QStringList{u"--retries"_s, u"0"_s},
            [](const ProgramHome& home) { home.write(u"data/Quarrix/dl/there.mp3"_s, "old"); });
    }

    TestSite site;
    QString list;
};

TEST_F(ParallelRunTest, OneAtATimeAndTheDefaultLeaveTheSameLogAndFiles) {
    const ProgramRun oneByOne = run({u"--parallel"_s, u"1"_s});
    const ProgramRun parallel = run({});

    EXPECT_EQ(parallel.log, oneByOne.log);
    EXPECT_EQ(parallel.files, oneByOne.files);
    EXPECT_EQ(parallel.exitCode, oneByOne.exitCode);
    EXPECT_EQ(parallel.errors, oneByOne.errors);
    // What both did: one failed file, the existing one kept, the second link to one.mp3 skipped.
    EXPECT_EQ(oneByOne.exitCode, 1) << oneByOne.errors.constData();
    EXPECT_TRUE(oneByOne.log.contains(u"  x Error 57\r\n"_s)) << oneByOne.log.toStdString();
    EXPECT_EQ(oneByOne.files.value(u"there.mp3"_s), "old");
    EXPECT_EQ(oneByOne.files.value(u"one.mp3"_s), QByteArray(30000, '1'));
    EXPECT_EQ(oneByOne.files.value(u"f19.mp3"_s), QByteArray("f19.mp3").repeated(20));
    // The broken file, dated by its server, keeps its part and the part's state for a resume.
    EXPECT_EQ(oneByOne.files.size(), 25);
    EXPECT_EQ(oneByOne.files.keys().filter(u".broken.mp3."_s).size(), 2)
        << oneByOne.files.keys().join(u' ').toStdString();
    // In each run the crawl asked once for a file's date and size, and the download fetched it.
    EXPECT_EQ(site.requests(u"/s/f3.mp3"_s), 4);
    EXPECT_EQ(site.requests(u"/s/there.mp3"_s), 2);
}

// A crawl of 1,000 pages full of repeats, cycles, missing and unreachable pages, at depth 3, with
// the files' dates and sizes, whose server answers in its own order: pages and headers asked for
// ahead leave the log, the files and stderr of one page at a time.
TEST(ParallelCrawlRunTest, PagesAskedAheadLeaveTheLogOfOneAtATime) {
    TestSite site;
    BuildRepeatingSite(site, true);
    const QString list =
        u"1 description = 巡回\r\n1 root = %1\r\n1 sub_pattern = "
        u"(?:href|url|src)=[\"']?(.+?)[\"' >]\r\n1 file_pattern = .mp3\r\n1 depth "
        u"= 3\r\n1 save_path = dl\r\n1 disp_date = 1\r\n"_s.arg(site.url(u"/s/p0.html"_s));
    const QStringList noRetries{u"--retries"_s, u"0"_s};
    const ProgramRun oneByOne =
        RunList(list, noRetries + QStringList{u"--parallel"_s, u"1"_s}, [](const ProgramHome&) {});
    const ProgramRun parallel = RunList(list, noRetries, [](const ProgramHome&) {});

    EXPECT_EQ(parallel.log.toUtf8(), oneByOne.log.toUtf8());
    EXPECT_EQ(parallel.files, oneByOne.files);
    EXPECT_EQ(parallel.exitCode, oneByOne.exitCode);
    EXPECT_EQ(parallel.errors, oneByOne.errors);
    // What both did: hundreds of files, the shared names once.
    EXPECT_GT(oneByOne.files.size(), 300) << oneByOne.errors.constData();
    EXPECT_TRUE(oneByOne.files.contains(u"shared0.mp3"_s));
    EXPECT_TRUE(oneByOne.errors.contains("同名のため除外したファイル"))
        << oneByOne.errors.constData();
}

// With the files' dates and sizes asked for, the crawl's pages asked ahead and its header queries
// to one server stay within the server's one share, at the default and at other totals.
TEST(ParallelCrawlRunTest, OneServerNeverHasMoreRequestsAtOnceThanItsShare) {
    const Reply slow{.lastModified = "Tue, 10 May 2011 04:30:00 GMT", .answerDelayMs = 15};
    struct Case {
        QStringList options;
        int share;
    };
    for (const Case& c : {Case{{}, 4}, Case{{u"--parallel"_s, u"2"_s}, 2}}) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        TestSite site;
        QString index;
        for (int n = 0; n < 10; ++n) {
            QString page;
            for (int k = 0; k < 6; ++k) {
                const QString name = u"f%1_%2.mp3"_s.arg(n).arg(k);
                site.file(u"/s/"_s + name, name.toUtf8(), slow);
                page += u"<a href=\"%1\">x</a>\n"_s.arg(name);
            }
            site.page(u"/s/c%1.html"_s.arg(n), page, slow);
            index += u"<a href=\"c%1.html\">c</a>\n"_s.arg(n);
        }
        site.page(u"/s/index.html"_s, index, slow);
        const QString list =
            u"1 description = 分け合い\r\n1 root = %1\r\n1 sub_pattern = "
            u"(?:href|url|src)=[\"']?(.+?)[\"' >]\r\n1 file_pattern = .mp3\r\n1 depth = 1\r\n"
            u"1 save_path = dl\r\n1 disp_date = 1\r\n"_s.arg(site.url(u"/s/index.html"_s));
        const ProgramRun run = RunList(list, c.options, [](const ProgramHome&) {});
        EXPECT_EQ(run.exitCode, 0) << run.errors.constData();
        EXPECT_EQ(run.files.size(), 60);
        EXPECT_EQ(run.files.value(u"f9_5.mp3"_s), "f9_5.mp3");
        EXPECT_EQ(run.log.count(u"  o Complete\r\n"_s), 60) << run.log.toStdString();
        EXPECT_LE(site.mostAtOnce(), c.share);
        EXPECT_GE(site.mostAtOnce(), 2);
    }
}

// Links whose tree folders collide: a file in the way of a later link's folder, a folder in the
// way of a later link's file, and one file reached through a linked folder. Each waits for the
// link before it, as one by one.
TEST(ParallelTreeRunTest, CollidingSavePathsEndAsOneByOne) {
    TestSite site;
    const QStringList links{u"z.bin"_s,      u"z.bin/w.bin"_s,     u"yb.bin/w.bin"_s, u"yb.bin"_s,
                            u"real/a.bin"_s, u"alias.bin/a.bin"_s, u"last.bin"_s};
    QString html;
    for (const QString& link : links) {
        Reply reply;
        // The first of each pair is slow, so the second could overtake it.
        if (link == u"z.bin"_s || link == u"yb.bin/w.bin"_s || link == u"real/a.bin"_s) {
            reply.pieceBytes = 2000;
            reply.pieceDelayMs = 10;
        }
        site.file(u"/t/"_s + link, ("body of " + link.toUtf8()).repeated(1000), reply);
        html += u"<a href=\"%1\">x</a>\n"_s.arg(link);
    }
    site.page(u"/t/index.html"_s, html);
    const QString list =
        u"1 description = 木\r\n1 root = %1\r\n1 file_pattern = <a href=\"(.+?\\.bin)\"\r\n1 depth "
        u"= 1\r\n"
        u"1 save_path = dl\r\n1 tree_folder = 1\r\n"_s.arg(site.url(u"/t/index.html"_s));
    const auto prepare = [](const ProgramHome& home) {
        ASSERT_TRUE(QDir().mkpath(home.path(u"data/Quarrix/dl/real"_s)));
        ASSERT_TRUE(QFile::link(u"real"_s, home.path(u"data/Quarrix/dl/alias.bin"_s)));
    };

    const ProgramRun oneByOne = RunList(list, {u"--parallel"_s, u"1"_s}, prepare);
    const ProgramRun parallel = RunList(list, {}, prepare);

    EXPECT_EQ(parallel.log, oneByOne.log);
    EXPECT_EQ(parallel.files, oneByOne.files);
    EXPECT_EQ(parallel.folders, oneByOne.folders);
    EXPECT_EQ(parallel.exitCode, oneByOne.exitCode);
    EXPECT_EQ(parallel.errors, oneByOne.errors);
    // What both did: the folder in the way failed its file alone, the run went on to the end.
    EXPECT_EQ(QStringList(oneByOne.files.keys()),
              QStringList({u"last.bin"_s, u"real/a.bin"_s, u"yb.bin/w.bin"_s, u"z.bin"_s}))
        << oneByOne.log.toStdString();
    EXPECT_EQ(oneByOne.log.count(u"  x Error 75\r\n"_s), 2) << oneByOne.log.toStdString();
    EXPECT_TRUE(oneByOne.log.contains(u"  - Skip - already existed\r\n    "_s +
                                      site.url(u"/t/alias.bin/a.bin"_s)))
        << oneByOne.log.toStdString();
    EXPECT_EQ(oneByOne.files.value(u"real/a.bin"_s), "body of real/a.bin"_ba.repeated(1000));
}

// One site of slow files: the default keeps four going to it, a total of 16 gives it eight. The
// server sees that as the connections it is asked on.
TEST(ParallelShareTest, ALargerTotalGivesOneServerMoreConnections) {
    const auto connectionsWith = [](const QStringList& options) {
        TestSite slowSite;
        QString html;
        for (int i = 0; i < 12; ++i) {
            const QString name = u"s%1.mp3"_s.arg(i);
            slowSite.file(u"/p/"_s + name, QByteArray(8000, 'x'),
                          {.pieceBytes = 1000, .pieceDelayMs = 40});
            html += u"<a href=\"%1\">x</a>\n"_s.arg(name);
        }
        slowSite.page(u"/p/index.html"_s, html);
        ProgramHome home;
        home.writeText(u"sites.dat"_s,
                       u"1 root = %1\r\n1 file_pattern = .mp3\r\n1 depth = 1\r\n"
                       u"1 save_path = dl\r\n"_s.arg(slowSite.url(u"/p/index.html"_s)));
        const ProgramEnd end = RunProgram(
            home.environment(), options + QStringList{u"-f"_s, home.path(u"sites.dat"_s), u"-a"_s});
        EXPECT_TRUE(end.ended) << "the program did not end by itself";
        EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
        EXPECT_EQ(QDir(home.programFolder() + u"/dl"_s).entryList(QDir::Files).size(), 12);
        return slowSite.connections();
    };
    // The page's own connection may be one more.
    EXPECT_LE(connectionsWith({}), kParallelTransfersPerHost + 1);
    EXPECT_GT(connectionsWith({u"--parallel"_s, u"16"_s}), kParallelTransfersPerHost + 1);
}

TEST_F(ParallelRunTest, ACountThatIsNoneIsABadArgument) {
    for (const QStringList& options :
         {QStringList{u"--parallel"_s, u"0"_s}, QStringList{u"--parallel=many"_s},
          QStringList{u"--parallel"_s}}) {
        ProgramHome home;
        const ProgramEnd end = RunProgram(home.environment(), options, 60000);
        EXPECT_EQ(end.exitCode, 2) << options.join(u' ').toStdString();
        EXPECT_TRUE(end.errors.contains("--parallel")) << end.errors.constData();
    }
}

} // namespace
} // namespace quarrix::test
