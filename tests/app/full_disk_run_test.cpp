// Unattended runs whose program folder lies on a disk that is full: a small filesystem of the
// test's own under the program folder, the save folder elsewhere. The log takes only the room of
// its records; a record that finds none is said on stderr and in the exit status, and the files of
// the run stay.
#include "core/text_file.h"
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/small_filesystem.h"
#include "support/test_server.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

constexpr qint64 kPage = 4096;
const QByteArray kUnwritten = "ログを書き込めません: ";

struct FullDiskRun {
    ProgramEnd end;
    QString log; // with the time of each entry left out
    QMap<QString, QByteArray> files;
};

class FullDiskRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        disk.emplace(home.programFolder(), 1024 * 1024);
        if (!disk->mounted())
            GTEST_SKIP() << disk->whyNot().toStdString();
        // Two sites, each with a few files and many links to nothing, whose records fill pages.
        QString list;
        for (int row = 1; row <= 2; ++row) {
            const QString folder = u"/s%1/"_s.arg(row);
            QString html;
            for (int i = 0; i < 2; ++i) {
                const QString name = u"file%1.mp3"_s.arg(i);
                site.file(folder + name, (folder + name).toUtf8().repeated(100));
                html += u"<a href=\"%1\">x</a>\n"_s.arg(name);
            }
            for (int i = 0; i < 300; ++i)
                html += u"<a href=\"%1%2.mp3\">x</a>\n"_s.arg(QString(150, u'n')).arg(i);
            site.page(folder + u"index.html"_s, html);
            list += u"%1 description = サイト%1\r\n%1 root = %2\r\n%1 file_pattern = .mp3\r\n"
                    u"%1 depth = 1\r\n%1 save_path = %3\r\n\r\n"_s.arg(row)
                        .arg(site.url(folder + u"index.html"_s), home.path(u"dl/%1"_s.arg(row)));
        }
        home.writeText(u"sites.dat"_s, list);
    }

    FullDiskRun run() {
        QFile::remove(logPath());
        QDir(home.path(u"dl"_s)).removeRecursively();
        FullDiskRun seen;
        seen.end = RunProgram(home.environment(), {u"-f"_s, home.path(u"sites.dat"_s), u"-a"_s});
        EXPECT_TRUE(seen.end.ended) << "the program did not end by itself";
        seen.log = DecodeFileText(BytesOf(logPath()))
                       .replace(QRegularExpression(u"^-- [0-9/: ]+ ----\r$"_s,
                                                   QRegularExpression::MultilineOption),
                                u"-- T ----\r"_s);
        const QDir saves(home.path(u"dl"_s));
        QDirIterator it(saves.path(), QDir::Files, QDirIterator::Subdirectories);
        for (int guard = 0; it.hasNext() && guard < 1000; ++guard) {
            const QString path = it.next();
            seen.files.insert(saves.relativeFilePath(path), BytesOf(path));
        }
        return seen;
    }

    QString logPath() const { return home.programFolder() + u"/log.txt"_s; }
    QByteArray unwrittenLine() const {
        return kUnwritten + logPath().toUtf8() + " (No space left on device)";
    }

    ProgramHome home;
    std::optional<SmallFilesystem> disk;
    TestSite site;
};

// Rewritten whole for every site, the log needed room for itself twice over: with room for the
// records once, and little more, they were lost without a word.
TEST_F(FullDiskRunTest, ANearlyFullDiskHoldsEveryRecord) {
    const FullDiskRun roomy = run();
    ASSERT_EQ(roomy.files.size(), 4) << roomy.end.errors.constData();
    const qint64 logPages = (BytesOf(logPath()).size() + kPage - 1) / kPage;
    ASSERT_GE(logPages, 25) << "records enough to tell a rewrite from an append";
    // The log once, and a page for each write of Conf.txt at the close.
    QFile::remove(logPath());
    ASSERT_TRUE(disk->leaveFree((logPages + 4) * kPage));

    const FullDiskRun nearlyFull = run();

    EXPECT_EQ(nearlyFull.log, roomy.log);
    EXPECT_EQ(nearlyFull.files, roomy.files);
    EXPECT_EQ(nearlyFull.end.exitCode, roomy.end.exitCode) << nearlyFull.end.errors.constData();
    EXPECT_FALSE(nearlyFull.end.errors.contains(kUnwritten)) << nearlyFull.end.errors.constData();
}

TEST_F(FullDiskRunTest, ARecordWithoutRoomIsSaidAndTheFilesStay) {
    // The program's own files are made while there is room.
    ASSERT_EQ(run().files.size(), 4);
    QFile::remove(logPath());
    // Room for the first entry, not for a site's records.
    ASSERT_TRUE(disk->leaveFree(2 * kPage));

    const FullDiskRun full = run();

    EXPECT_EQ(full.end.exitCode, 2) << full.end.errors.constData();
    EXPECT_TRUE(full.end.errors.contains(unwrittenLine() + '\n')) << full.end.errors.constData();
    EXPECT_EQ(full.log, u"-- T ----\r\nStart - 一括\r\n\r\n\r\n"_s) << "no part of a record";
    EXPECT_EQ(full.files.size(), 4);
    EXPECT_EQ(full.files.value(u"2/file1.mp3"_s), "/s2/file1.mp3"_ba.repeated(100));
}

// Without room for the first entry the run does not start, as always; now it says why.
TEST_F(FullDiskRunTest, NoRoomForTheFirstEntryIsSaidAndNothingRuns) {
    ASSERT_EQ(run().files.size(), 4);
    const int listed = site.requests(u"/s1/index.html"_s);
    QFile::remove(logPath());
    ASSERT_TRUE(disk->leaveFree(0));

    const FullDiskRun full = run();

    EXPECT_EQ(full.end.exitCode, 2) << full.end.errors.constData();
    EXPECT_TRUE(full.end.errors.contains(unwrittenLine() + '\n')) << full.end.errors.constData();
    EXPECT_EQ(site.requests(u"/s1/index.html"_s), listed);
    EXPECT_TRUE(full.files.isEmpty());
}

} // namespace
} // namespace quarrix::test
