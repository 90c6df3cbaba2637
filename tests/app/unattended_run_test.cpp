// The program as a person's cron job runs it: no display, a URL list named on the command line, an
// unattended run that ends the program.
#include "core/text_file.h"
#include "program_process.h"
#include "support/qt_printers.h"
#include "support/test_server.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include <csignal>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// A file that cannot be opened reads as empty, so a missing download shows up as a failed
// comparison with its expected bytes.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Byte i is seed + 7 * i cut to eight bits: seed 1 gives 1, 8, 15 and seed 2 gives 2, 9, 16. As 7
// is odd, the pattern repeats only after 256 bytes, so a shifted or mixed-up download does not
// compare equal by chance.
QByteArray fileBody(char seed, int size) {
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = char(seed + i * 7);
    return body;
}

// Each test gets its own home and its own site, so logs, saved files and request counts start
// afresh. A test that needs other rows overwrites the list after SetUp has written it.
class UnattendedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        site.page(u"/r1/"_s, u"<a href=\"a.mp3\">A</a> <a href=\"sub/b.mp3\">B</a>"_s)
            .file(u"/r1/a.mp3"_s, a)
            .file(u"/r1/sub/b.mp3"_s, b)
            .page(u"/r2/index.html"_s, u"<p><a href=\"c.pdf\">C</a></p>"_s)
            .file(u"/r2/c.pdf"_s, c);
        // Both save paths are relative; the tests look for dl1 and dl2 below the program folder,
        // not beside the list.
        const QString list = u"1 description = 一つ目\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                             u"1 depth = 1\r\n1 save_path = dl1\r\n\r\n"
                             u"2 description = 二つ目\r\n2 root = %2\r\n2 file_pattern = .pdf\r\n"
                             u"2 depth = 1\r\n2 save_path = dl2\r\n"_s.arg(
                                 site.url(u"/r1/"_s), site.url(u"/r2/index.html"_s));
        // The space in the folder name makes each run pass a path that must stay one argument.
        QDir().mkpath(home.path(u"my lists"_s));
        QFile file(listPath());
        // A fatal failure in SetUp makes gtest skip the test body, so no program is started
        // without its list.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when SetUp returns, which flushes it before a test starts the
        // program.
        file.write(EncodeFileText(list));
    }

    QString listPath() const { return home.path(u"my lists/sites.dat"_s); }
    QString programFolder() const { return home.path(u"data/Quarrix"_s); }

    struct Run {
        // Matches none of the codes the tests expect, which are 0 or 128 plus a signal number.
        int exitCode = -1;
        QByteArray errors;
    };

    // The program started with no display at all: it has to find its own way to run.
    void startProgram(QProcess& program, const QStringList& arguments) {
        StartProgram(program, home.environment(), arguments);
    }

    Run waitForEnd(QProcess& program) {
        const ProgramEnd end = WaitForEnd(program);
        // ASSERT_TRUE needs a function that returns void, so a program that hangs is only recorded
        // here and the caller goes on to its own checks.
        EXPECT_TRUE(end.ended) << "the program did not end by itself";
        return {end.exitCode, end.errors};
    }

    // For runs that are left alone. Tests that set the working folder or send a signal hold the
    // QProcess themselves and call the two steps above.
    Run runProgram(const QStringList& arguments) {
        QProcess program;
        startProgram(program, arguments);
        return waitForEnd(program);
    }

    // log.txt with the time of each entry left out.
    QString logWithoutTimes() const {
        const QString log = DecodeFileText(bytesOf(programFolder() + u"/log.txt"_s));
        // The multiline option lets ^ and $ match at each line. Lines end in CR LF and $ stands
        // before the LF, so the CR is part of the pattern and is put back by the replacement.
        return QString(log).replace(
            QRegularExpression(u"^-- \\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d ----\r$"_s,
                               QRegularExpression::MultilineOption),
            u"-- T ----\r"_s);
    }

    // The log of one whole run in which every file had the same outcome: the start entry, then one
    // entry per row in list order, with the files in the order of their links.
    QString expectedLog(const QString& outcome) const {
        auto entry = [](const QString& text) {
            // The first CR LF ends the text and the other two leave two empty lines before the
            // next entry.
            return u"-- T ----\r\n"_s + text + u"\r\n\r\n\r\n"_s;
        };
        auto record = [&](const QString& path) {
            return outcome + u"\r\n    "_s + site.url(path) + u"\r\n\r\n"_s;
        };
        return entry(u"Start - 一括"_s) +
               entry(u"< 一つ目 >\r\n\r\n"_s + record(u"/r1/a.mp3"_s) +
                     record(u"/r1/sub/b.mp3"_s)) +
               entry(u"< 二つ目 >\r\n\r\n"_s + record(u"/r2/c.pdf"_s));
    }

    ProgramHome home;
    TestSite site;
    // Initialised before SetUp runs, so the site can serve these bytes there and the tests can
    // compare the saved files with them.
    const QByteArray a = fileBody(1, 20000);
    const QByteArray b = fileBody(2, 3000);
    const QByteArray c = fileBody(3, 70000);
};

TEST_F(UnattendedRunTest, RunsHeadlessDownloadsAndEndsThenSkipsWhatExists) {
    // Both runs use the same arguments, so they differ only in what the first one left on disk.
    const QStringList arguments{u"-f"_s, listPath(), u"-a"_s, u"-q"_s};
    const Run first = runProgram(arguments);
    ASSERT_EQ(first.exitCode, 0) << first.errors.constData();
    EXPECT_EQ(bytesOf(programFolder() + u"/dl1/a.mp3"_s), a);
    // The link was sub/b.mp3, yet the file lands directly in dl1: the folder part of the address
    // is not kept.
    EXPECT_EQ(bytesOf(programFolder() + u"/dl1/b.mp3"_s), b);
    EXPECT_EQ(bytesOf(programFolder() + u"/dl2/c.pdf"_s), c);
    EXPECT_EQ(logWithoutTimes(), expectedLog(u"  o Complete"_s));
    // Compared as a whole, with key order and line ends, so a setting added to the program has to
    // be added here too.
    EXPECT_EQ(bytesOf(programFolder() + u"/Conf.txt"_s),
              QByteArray("form left = 130\r\nform top = 100\r\nform right = 812\r\n"
                         "form bottom = 700\r\ndefault save path = \r\nopen folder = 1\r\n"
                         "vlc show = 0\r\nGMT use = 0\r\nGMT diff = 9\r\nvlc wma to mp3 = 1\r\n"
                         "streaming tool = 0\r\nauto close = 0\r\nadd date = 0\r\n"
                         "add date format = yyyymmddhh_\r\n"));
    // Without a display the status lines go to stderr as they change.
    EXPECT_TRUE(first.errors.contains("- 処理終了 -")) << first.errors.constData();
    // Only the run's own lines: no notes of Qt about the missing desktop, no raw CR.
    EXPECT_FALSE(first.errors.contains("QStandardPaths")) << first.errors.constData();
    EXPECT_FALSE(first.errors.contains('\r')) << first.errors.constData();
    // The site lives through both runs and keeps counting, so the same 1 after the second run
    // means that nothing was fetched again.
    EXPECT_EQ(site.requests(u"/r1/a.mp3"_s), 1);

    const Run second = runProgram(arguments);
    ASSERT_EQ(second.exitCode, 0) << second.errors.constData();
    // Holds the entries of one run only, so the second run must have replaced the first log
    // instead of adding to it.
    EXPECT_EQ(logWithoutTimes(), expectedLog(u"  - Skip - already existed"_s));
    EXPECT_EQ(bytesOf(programFolder() + u"/dl1/a.mp3"_s), a);
    EXPECT_EQ(site.requests(u"/r1/a.mp3"_s), 1) << "an existing file is not fetched again";
}

TEST_F(UnattendedRunTest, AListGivenAsTheFirstWordLoadsFromTheStartingFolder) {
    // The desktop entry starts "quarrix %f"; a shell user types a name relative to where they are.
    QProcess program;
    // Has to come before the start, since QProcess applies the folder when it launches the
    // program. The bare name sites.dat is found only from there.
    program.setWorkingDirectory(home.path(u"my lists"_s));
    startProgram(program, {u"sites.dat"_s, u"-a"_s, u"-q"_s});
    const Run run = waitForEnd(program);
    ASSERT_EQ(run.exitCode, 0) << run.errors.constData();
    EXPECT_EQ(logWithoutTimes(), expectedLog(u"  o Complete"_s));
}

TEST_F(UnattendedRunTest, TheCountdownIsSaidOnceAndASignalEndsIt) {
    // From 23:58 on, the start could come while the test still watches the countdown. At 23:57:59
    // it is 61 seconds away, while the two loops below take about 13 at most.
    if (QTime::currentTime() >= QTime(23, 58))
        GTEST_SKIP() << "23:59 is too near to wait for";
    QProcess program;
    startProgram(program, {u"-f"_s, listPath(), u"-a"_s, u"23:59"_s, u"-q"_s, u"s"_s});
    QByteArray errors;
    for (int round = 0; round < 100 && !errors.contains("開始までの時間"); ++round) {
        // Waits at most 100 ms a round, so the search gives up after about ten seconds. Each read
        // empties the buffer, so the pieces are joined before they are searched; the text may
        // arrive cut in the middle.
        program.waitForReadyRead(100);
        errors += program.readAllStandardError();
    }
    // Three more ticks of the countdown, which must not add lines.
    for (int round = 0; round < 30; ++round) {
        program.waitForReadyRead(100);
        errors += program.readAllStandardError();
    }
    // Checked before the signal because processId() is 0 once the program has ended, and kill with
    // 0 would signal the test's own process group.
    ASSERT_EQ(program.state(), QProcess::Running) << errors.constData();
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);
    const Run run = waitForEnd(program);
    // What was read above has left the process's buffer, so the last output is added before the
    // countdown line is counted.
    errors += run.errors;
    // The shell's convention for an end by signal: SIGTERM is 15, so the status is 143.
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << errors.constData();
    EXPECT_EQ(errors.count("開始までの時間"), 1) << errors.constData();
    EXPECT_EQ(site.requests(u"/r1/"_s), 0) << "the run started before its time";
}

// A service stop or Ctrl+C during a run: the run is cancelled, the settings are still written and
// the program ends by itself, asking nobody. The row's log entry and the removal of the cut-off
// file are done before it ends.
class StoppedRunTest : public UnattendedRunTest, public ::testing::WithParamInterface<int> {};

// Runs once for each signal listed at the end; the outcome has to be the same but for the exit
// status.
TEST_P(StoppedRunTest, CancelsTheRunWritesTheSettingsAndTheLogAndEnds) {
    // The first row's second file stalls, so the run is surely still going when the signal
    // arrives, with one file saved before it.
    site.page(u"/slow/"_s, u"<a href=\"small.mp3\">s</a> <a href=\"big.mp3\">big</a>"_s)
        .file(u"/slow/small.mp3"_s, fileBody(5, 900))
        .file(u"/slow/big.mp3"_s, fileBody(4, 50000), {.stallAfter = 1000});
    const QString list = u"1 description = 遅い\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                         u"1 depth = 1\r\n1 save_path = dl1\r\n\r\n"
                         u"2 description = 二つ目\r\n2 root = %2\r\n2 file_pattern = .pdf\r\n"
                         u"2 depth = 1\r\n2 save_path = dl2\r\n"_s.arg(
                             site.url(u"/slow/"_s), site.url(u"/r2/index.html"_s));
    // Replaces the list from SetUp. This QFile lives until the test ends, so it is closed by hand:
    // otherwise the program could start before the text reaches the disk.
    QFile file(listPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeFileText(list));
    file.close();

    QProcess program;
    startProgram(program, {u"-f"_s, listPath(), u"-a"_s});
    const QString saved = programFolder() + u"/dl1/small.mp3"_s;
    // Waits for both facts, as the stalled file may begin before the small one is saved. The limit
    // is 2400 rounds of 100 ms, four minutes. If the program ends early, waitForFinished returns
    // at once and the checks below report it.
    for (int round = 0;
         round < 2400 && (site.streamedBytes(u"/slow/big.mp3"_s) < 1000 || !QFile::exists(saved));
         ++round)
        program.waitForFinished(100);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
    ASSERT_GE(site.streamedBytes(u"/slow/big.mp3"_s), 1000);
    ASSERT_TRUE(QFile::exists(saved));
    ASSERT_EQ(::kill(pid_t(program.processId()), GetParam()), 0);

    const Run run = waitForEnd(program);
    // 143 for SIGTERM, 130 for SIGINT and 129 for SIGHUP.
    EXPECT_EQ(run.exitCode, 128 + GetParam()) << run.errors.constData();
    EXPECT_TRUE(bytesOf(programFolder() + u"/Conf.txt"_s).startsWith("form left = 130\r\n"))
        << run.errors.constData();
    EXPECT_EQ(site.requests(u"/r2/index.html"_s), 0) << "the run went on past the cancel";
    // Hidden files are listed too, so a partial file under a dot name would also fail this.
    EXPECT_EQ(QDir(programFolder() + u"/dl1"_s).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"small.mp3"_s})
        << "a cut-off file, or its part, was left";
    // A cancelled file has its address on the same line as the outcome, unlike a completed one.
    // The second row gets no entry at all, because it never began.
    EXPECT_EQ(logWithoutTimes(), u"-- T ----\r\nStart - 一括\r\n\r\n\r\n"
                                 u"-- T ----\r\n< 遅い >\r\n\r\n  o Complete\r\n    %1\r\n\r\n"
                                 u"  - Cancel    %2\r\n\r\n\r\n"_s.arg(
                                     site.url(u"/slow/small.mp3"_s), site.url(u"/slow/big.mp3"_s)))
        << logWithoutTimes().toStdString();
    // Stopped is not finished.
    EXPECT_TRUE(run.errors.contains("キャンセルしました")) << run.errors.constData();
    EXPECT_FALSE(run.errors.contains("処理終了")) << run.errors.constData();
}

// Stopped while many transfers ran beside each other and one still streams at full speed: the
// run ends at once with every saved file's record and the streaming one's cancel, nothing of it
// left behind.
TEST_F(UnattendedRunTest, ASignalWhileATransferStreamsEndsTheRunWithTheSavedFilesLogged) {
    // Three times the eight parallel transfers asked for below, so places have to be used again as
    // files finish.
    constexpr int kFiles = 24;
    QString links;
    for (int i = 0; i < kFiles; ++i) {
        // Padded to two digits, as in f03.mp3; the expected records below build the names the same
        // way.
        const QString name = u"f%1.mp3"_s.arg(i, 2, 10, QChar(u'0'));
        site.file(u"/many/"_s + name, fileBody(char(i), 4000 + i));
        links += u"<a href=\"%1\">%1</a> "_s.arg(name);
    }
    // Linked last, so its cancel record is expected after those of the numbered files. It never
    // completes by itself, which keeps the run going until the signal.
    site.page(u"/many/"_s, links + u"<a href=\"zz.mp3\">zz</a>"_s)
        .file(u"/many/zz.mp3"_s, fileBody(9, 64 * 1024), {.endless = true});
    const QString list = u"1 description = 多数\r\n1 root = %1\r\n1 file_pattern = .mp3\r\n"
                         u"1 depth = 1\r\n1 save_path = dl1\r\n"_s.arg(site.url(u"/many/"_s));
    QFile file(listPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(EncodeFileText(list));
    file.close();

    QProcess program;
    startProgram(program, {u"-f"_s, listPath(), u"-a"_s, u"--parallel=8"_s});
    const QDir saved(programFolder() + u"/dl1"_s);
    // Lists the folder anew on each call and gives 0 while the program has not made it yet. The f*
    // filter leaves out the endless zz.mp3.
    auto savedCount = [&] { return saved.entryList({u"f*.mp3"_s}, QDir::Files).size(); };
    // 4 MiB is 64 times the 64 KiB body, so the transfer is well under way by then. The limit is
    // 2400 rounds of 50 ms, two minutes.
    for (int round = 0; round < 2400 && (site.streamedBytes(u"/many/zz.mp3"_s) < 4 * 1024 * 1024 ||
                                         savedCount() < kFiles);
         ++round)
        program.waitForFinished(50);
    ASSERT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().constData();
    ASSERT_EQ(savedCount(), kFiles);
    ASSERT_EQ(::kill(pid_t(program.processId()), SIGTERM), 0);

    const Run run = waitForEnd(program);
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.errors.constData();
    // No name filter here and hidden files included: exactly 24 entries leave no room for zz.mp3
    // or a part of it.
    EXPECT_EQ(saved.entryList(QDir::Files | QDir::Hidden).size(), kFiles)
        << "a cut-off file, or its part, was left";
    // In link order, f00 to f23, although transfers side by side may finish in another order: the
    // log must not depend on which came first.
    QString records;
    for (int i = 0; i < kFiles; ++i)
        records += u"  o Complete\r\n    %1\r\n\r\n"_s.arg(
            site.url(u"/many/f%1.mp3"_s.arg(i, 2, 10, QChar(u'0'))));
    EXPECT_EQ(logWithoutTimes(),
              u"-- T ----\r\nStart - 一括\r\n\r\n\r\n"
              u"-- T ----\r\n< 多数 >\r\n\r\n"_s +
                  records + u"  - Cancel    %1\r\n\r\n\r\n"_s.arg(site.url(u"/many/zz.mp3"_s)))
        << logWithoutTimes().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedRunTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // gtest wants a distinct name for each value. Anything but SIGTERM
                             // and SIGINT becomes Hangup, so a further signal needs its own branch
                             // or two tests would share that name.
                             return std::string(info.param == SIGTERM  ? "Term"
                                                : info.param == SIGINT ? "Interrupt"
                                                                       : "Hangup");
                         });

} // namespace
} // namespace quarrix::test
