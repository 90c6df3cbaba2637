// A file another program saves under a file's name while the run fetches that file is kept: the
// run tells it as a file that was there and leaves nothing of its own beside it.
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QDir>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(FileAppearingRunTest, AFileSavedByAnotherProgramMidTransferIsKeptAndToldAsThere) {
    ProgramHome home;
    TestSite site;
    const QByteArray body = QByteArray("slow body ").repeated(4000);
    site.page(u"/r/"_s, u"<a href=\"slow.mp3\">s</a> <a href=\"next.mp3\">n</a>"_s)
        .file(u"/r/slow.mp3"_s, body, {.pieceBytes = 4000, .pieceDelayMs = 20})
        .file(u"/r/next.mp3"_s, "next body");
    const QString list =
        home.writeList(u"list.dat"_s, {{u"行"_s, site.url(u"/r/"_s), u".mp3"_s, u"dl"_s}});
    const QString folder = home.programFolder() + u"/dl"_s;
    QProcess program;
    StartProgram(program, home.environment(), {u"-f"_s, list, u"-a"_s, u"-q"_s});
    // Until the body is under way: a bound for a program that never gets there.
    for (int round = 0; round < 600 && site.streamedBytes(u"/r/slow.mp3"_s) < 8000; ++round)
        program.waitForFinished(20);
    ASSERT_GE(site.streamedBytes(u"/r/slow.mp3"_s), 8000);
    QFile theirs(folder + u"/slow.mp3"_s);
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly | QIODevice::NewOnly));
    ASSERT_EQ(theirs.write("theirs"), 6);
    theirs.close();
    const ProgramEnd end = WaitForEnd(program);

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    EXPECT_TRUE(BytesOf(folder + u"/slow.mp3"_s) == "theirs") << "the other program's file stays";
    EXPECT_EQ(BytesOf(folder + u"/next.mp3"_s), "next body");
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{u"next.mp3"_s, u"slow.mp3"_s}));
    const QByteArray log = BytesOf(home.programFolder() + u"/log.txt"_s);
    EXPECT_TRUE(log.contains("\r\n  - Skip - already existed\r\n    " +
                             site.url(u"/r/slow.mp3"_s).toUtf8() + "\r\n\r\n  o Complete\r\n    " +
                             site.url(u"/r/next.mp3"_s).toUtf8() + "\r\n\r\n"))
        << log.constData();
}

} // namespace
} // namespace quarrix::test
