// An unattended run against servers that stall: one that accepts and never answers a page, one
// that sends a file a byte a second. The run has to end by itself and say why on stderr.
#include "program_process.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// The program's network limits a sixtieth as long, so a minute's patience is a second's.
constexpr const char* kFastLimits = "0.0166667";

// Puts both stalls and a healthy site into one list, so that the third row's file shows the run
// outlived the other two. RunProgram kills a hung program after four minutes, and end.ended is
// then false.
TEST(StalledServerRunTest, TheRunEndsByItselfKeepsTheOlderCopyAndSaysTimeOut) {
    ProgramHome home;
    RawReplyServer silent(silentReply());
    TestSite site;
    // At one byte a second the 5000 bytes would take over 83 minutes, far beyond the limit of
    // RunProgram, so the run can end by itself only if the program gives the file up.
    site.page(u"/r2/"_s, u"<a href=\"slow.mp3\">slow</a>"_s)
        .file(u"/r2/slow.mp3"_s, QByteArray(5000, 's'), {.pieceBytes = 1, .pieceDelayMs = 1000})
        .page(u"/r3/"_s, u"<a href=\"ok.mp3\">ok</a>"_s)
        .file(u"/r3/ok.mp3"_s, "fine");
    // Row 2 sets over_write, so the copy planted in dl2 is due to be replaced. If it survives,
    // that is because the transfer failed and not because an existing file was skipped.
    const QString list =
        u"1 description = 黙る\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n1 depth = 1\r\n"
        u"1 save_path = dl1\r\n\r\n"
        u"2 description = 遅い\r\n2 root = %2\r\n2 file_pattern = .mp3\r\n2 depth = 1\r\n"
        u"2 save_path = dl2\r\n2 over_write = 1\r\n\r\n"
        u"3 description = 普通\r\n3 root = %3\r\n3 file_pattern = .mp3\r\n3 depth = 1\r\n"
        u"3 save_path = dl3\r\n"_s.arg(silent.url(u"/stuck/"_s), site.url(u"/r2/"_s),
                                       site.url(u"/r3/"_s));
    const QString listPath = home.path(u"sites.dat"_s);
    plantFile(listPath, EncodeFileText(list));
    const QString programFolder = home.path(u"data/Quarrix"_s);
    ASSERT_TRUE(QDir().mkpath(programFolder + u"/dl2"_s));
    plantFile(programFolder + u"/dl2/slow.mp3"_s, "older copy");

    const ProgramEnd end =
        RunProgram(home.environment(), {u"-f"_s, listPath, u"-a"_s, u"-q"_s,
                                        u"--net-time-scale="_s + QString::fromLatin1(kFastLimits)});
    ASSERT_TRUE(end.ended) << "the program did not end by itself";
    const QByteArray& errors = end.errors;
    EXPECT_EQ(end.exitCode, 1) << "the abandoned file failed the run\n" << errors.constData();

    // The line break added in the checks below makes the URL the end of its line, so a message
    // about a longer address does not match.
    const QByteArray stuckPage = ("タイムアウト " + silent.url(u"/stuck/"_s)).toUtf8();
    const QByteArray slowFile = ("タイムアウト " + site.url(u"/r2/slow.mp3"_s)).toUtf8();
    EXPECT_TRUE(errors.contains(stuckPage + '\n')) << errors.constData();
    EXPECT_TRUE(errors.contains(slowFile + '\n')) << errors.constData();
    EXPECT_EQ(fileBytes(programFolder + u"/dl2/slow.mp3"_s), "older copy");
    // Hidden files are listed too, so a partial download left under a dotted name would also fail
    // this.
    EXPECT_EQ(QDir(programFolder + u"/dl2"_s).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"slow.mp3"_s});
    EXPECT_EQ(fileBytes(programFolder + u"/dl3/ok.mp3"_s), "fine") << "the run went on";
    const QString log = DecodeFileText(fileBytes(programFolder + u"/log.txt"_s));
    // log.txt is decoded first because it is not UTF-8, and its lines end in CR LF. The address on
    // the line after the error ties it to the slow file.
    EXPECT_TRUE(log.contains(u"  x Error 57\r\n    "_s + site.url(u"/r2/slow.mp3"_s)))
        << log.toStdString();
}

// A service stopped while the first root page waits on a server that never answers: the program
// ends at once, long before the page's own 20-second limit, as a stopped program does.
TEST(StalledServerRunTest, SigtermDuringAStalledPageEndsTheProgramAtOnce) {
    ProgramHome home;
    RawReplyServer silent(silentReply());
    const QString list = u"1 description = 黙る\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                         u"1 depth = 1\r\n1 save_path = dl1\r\n"_s.arg(silent.url(u"/stuck/"_s));
    const QString listPath = home.path(u"sites.dat"_s);
    plantFile(listPath, EncodeFileText(list));
    QProcess program;
    StartProgram(program, home.environment(), {u"-f"_s, listPath, u"-a"_s});
    for (int round = 0; round < 2400 && silent.connections() == 0; ++round)
        program.waitForFinished(100);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
    ASSERT_EQ(silent.connections(), 1);
    // Well into the wait for the page.
    program.waitForFinished(500);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    // A bound for a program that ignores the signal until the page gives up, not a measure.
    const ProgramEnd end = WaitForEnd(program, 10000);
    ASSERT_TRUE(end.ended) << "still waiting for the page";
    EXPECT_EQ(end.exitCode, 128 + SIGTERM) << end.errors.constData();
    EXPECT_EQ(silent.connections(), 1) << "no other route was tried for a page nobody waits for";
}

} // namespace
} // namespace quarrix::test
