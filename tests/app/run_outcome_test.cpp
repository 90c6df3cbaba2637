// What a scheduler sees of an unattended run: the exit status, the completion action carried out
// through logind (a mock on a private bus), and a program that always ends by itself.
#include "program_process.h"
#include "support/logind_mock.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// The bytes follow i * 13 + 5 cut to eight bits, so they begin 5, 18, 31 and repeat after 256. A
// shorter body is the beginning of a longer one: a file cut off while loading differs from the
// expected body only by its length, which the byte comparison still catches.
QByteArray body(int size) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + 5);
    return bytes;
}

// gtest makes a new fixture for each test, so no test sees the files or pages of another. Two runs
// inside one test do share the home folder and the site.
class RunOutcomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // /ok/ can be loaded whole. In /broken/ the first link is cut after 3000 of its 8000 bytes
        // and the second is sound, so a test can tell whether a run goes on after a failed file.
        site.page(u"/ok/"_s, u"<a href=\"a.mp3\">a</a>"_s)
            .file(u"/ok/a.mp3"_s, body(5000))
            .page(u"/broken/"_s, u"<a href=\"b.mp3\">b</a> <a href=\"c.mp3\">c</a>"_s)
            .file(u"/broken/b.mp3"_s, body(8000), {.dropAfter = 3000})
            .file(u"/broken/c.mp3"_s, body(2000));
    }

    // A list of one row for the site's folder, saved into `savePath`.
    QString list(const QString& folder, const QString& savePath = u"dl"_s) {
        // Each call writes the same list.dat, so a test with two runs has to finish the first run
        // before it asks for the next list.
        return home.writeList(u"list.dat"_s, {{u"行"_s, site.url(folder), u".mp3"_s, savePath}});
    }

    ProgramHome home;
    TestSite site;
};

TEST_F(RunOutcomeTest, TheExitStatusTellsHowTheRunWent) {
    // No -q here, while the second run below has it: the program must end in both cases.
    // ASSERT_TRUE comes before the exit status is looked at, because a status means little for a
    // program that did not end.
    const ProgramEnd clean = RunProgram(home.environment(), {u"-f"_s, list(u"/ok/"_s), u"-a"_s});
    ASSERT_TRUE(clean.ended) << "without a display the run ends the program, also without -q";
    EXPECT_EQ(clean.exitCode, 0) << clean.errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/a.mp3"_s), body(5000));

    const ProgramEnd failed =
        RunProgram(home.environment(), {u"-f"_s, list(u"/broken/"_s), u"-a"_s, u"-q"_s});
    EXPECT_EQ(failed.exitCode, 1) << failed.errors.constData();
    // c.mp3 stands after the broken b.mp3 on the page, so its full 2000 bytes show that one
    // failure gives status 1 without stopping the rest of the row.
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/c.mp3"_s), body(2000));
    EXPECT_TRUE(failed.errors.contains("異常終了")) << failed.errors.constData();
}

TEST_F(RunOutcomeTest, RowsWithAHugeDateFormatLoadAndTheRunEndsByItself) {
    // Two hundred thousand placeholders: expanded as each row loads, at a cost that grew with
    // their square, this held the program for hours, deaf to SIGTERM.
    const QString format = u"{yyyymmdd}"_s.repeated(200000);
    // Both values go into a single arg() call, which fills the markers in one pass and never
    // searches the inserted text. Row 1 depends on the format for its addresses. Row 2 carries the
    // same format but has a page to crawl, so it can still save a file.
    home.writeText(
        u"list.dat"_s,
        u"1 description = 日付\r\n1 root = %1\r\n1 format = %2\r\n1 before = 0,3\r\n"
        u"1 opt = 1\r\n1 save_path = dates\r\n\r\n"
        u"2 description = 巡回\r\n2 root = %1\r\n2 file_pattern = .mp3\r\n"
        u"2 depth = 1\r\n2 format = %2\r\n2 save_path = dl\r\n"_s.arg(site.url(u"/ok/"_s), format));
    const ProgramEnd end =
        RunProgram(home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s}, 120000);
    ASSERT_TRUE(end.ended) << "a huge date format held the program";
    // Its days get no URL: the row asked for files it cannot list.
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
    // The row number is followed at once by the line end, so this text matches only if row 1 alone
    // is named, although row 2 has the same format.
    EXPECT_TRUE(
        end.errors.contains("URL 書式から URL を作れない日があります（長すぎるか、日付を書けま"
                            "せん）: 行 1\n"))
        << end.errors.constData();
    // Row 2 still does its work after row 1 failed, and row 1 leaves no empty save folder behind.
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/a.mp3"_s), body(5000)) << end.errors.constData();
    EXPECT_FALSE(QFileInfo::exists(home.programFolder() + u"/dates"_s));
}

// Rows of a list, each "root|file pattern|save path" with an optional "|sub pattern".
QString rowsText(const QStringList& rows) {
    QString text;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Three fields are required, since f[0] to f[2] are read without a check. The split takes
        // every bar, so a pattern that itself contains one cannot be passed through this helper.
        const QStringList f = rows[i].split(u'|');
        // Row numbers start at 1: index 0 gives "1 description = 行1". The values are passed
        // together so that a percent sign in an address, such as %20, is not taken for a marker,
        // as it could be with chained arg() calls.
        text += u"%1 description = 行%1\r\n%1 root = %2\r\n%1 file_pattern = %3\r\n"
                u"%1 depth = 1\r\n%1 save_path = %4\r\n"_s.arg(QString::number(i + 1), f[0], f[1],
                                                               f[2]);
        if (f.size() > 3)
            text += u"%1 sub_pattern = %2\r\n"_s.arg(QString::number(i + 1), f[3]);
        text += u"\r\n"_s;
    }
    return text;
}

// Three roots fail in three ways, by a refused connection, a 404 and a timeout, and a sound row
// comes last to show that the run reaches it.
TEST_F(RunOutcomeTest, ARootThatGivesNoPageIsSaidWithItsReasonAndFailsTheRun) {
    RawReplyServer silent(silentReply());
    site.status(u"/gone/"_s, 404);
    // This relies on nothing listening on port 9 of the loopback address.
    const QString down = u"http://127.0.0.1:9/down/"_s;
    home.writeText(
        u"list.dat"_s,
        rowsText({down + u"|.mp3|d1"_s, site.url(u"/gone/"_s) + u"|.mp3|d2"_s,
                  silent.url(u"/stuck/"_s) + u"|.mp3|d3"_s, site.url(u"/ok/"_s) + u"|.mp3|dl"_s}));
    // Network limits a sixtieth as long: the silent server's page times out in seconds.
    const ProgramEnd end =
        RunProgram(home.environment(),
                   {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s, u"--net-time-scale=0.0166667"_s});
    ASSERT_TRUE(end.ended);
    const QByteArray& errors = end.errors;
    EXPECT_EQ(end.exitCode, 1) << errors.constData();
    // Each address must appear once with its own reason. The total of three below then rules out a
    // message for the sound root, and the order of the lines is left open.
    for (const QString& line :
         {u"ルートページを読めません: %1（接続できないか、応答がありません）\n"_s.arg(down),
          u"ルートページを読めません: %1（HTTP 404）\n"_s.arg(site.url(u"/gone/"_s)),
          u"ルートページを読めません: %1（タイムアウト）\n"_s.arg(silent.url(u"/stuck/"_s))})
        EXPECT_EQ(errors.count(line.toUtf8()), 1) << line.toStdString() << errors.constData();
    EXPECT_EQ(errors.count("ルートページを読めません"), 3) << errors.constData();
    EXPECT_TRUE(errors.contains("異常終了（失敗 3 件）")) << errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/a.mp3"_s), body(5000)) << "the run went on";
}

TEST_F(RunOutcomeTest, AListedFileTheServerDoesNotHaveIsNotFoundAndFailsTheRun) {
    // gone.mp3 is linked but never given to the site, so the page itself loads and only the file
    // is missing.
    site.page(u"/some/"_s, u"<a href=\"a.mp3\">a</a> <a href=\"gone.mp3\">gone</a>"_s)
        .file(u"/some/a.mp3"_s, body(300));
    home.writeText(u"list.dat"_s, rowsText({site.url(u"/some/"_s) + u"|.mp3|dl"_s}));
    const ProgramEnd end =
        RunProgram(home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
    // The missing file is counted as 見つからず and not as 失敗, yet the status is 1 all the same.
    EXPECT_TRUE(end.errors.contains("終了（見つからず 1 件）")) << end.errors.constData();
    EXPECT_EQ(BytesOf(home.programFolder() + u"/dl/a.mp3"_s), body(300));
    // The record stays what it was.
    const QString log = DecodeFileText(BytesOf(home.programFolder() + u"/log.txt"_s));
    EXPECT_TRUE(log.contains(u"  ? Skip - None\r\n    "_s + site.url(u"/some/gone.mp3"_s)))
        << log.toStdString();
}

TEST_F(RunOutcomeTest, AFileWhoseServerCannotBeVerifiedFailsTheRun) {
    // Only the file is on the HTTPS site. The page that links to it comes from the plain site, so
    // the root loads and the certificate failure belongs to the file alone.
    TestSite secure(TestSite::Scheme::Https);
    secure.file(u"/f.mp3"_s, body(100));
    site.page(u"/tls/"_s, u"<a href=\"%1\">f</a>"_s.arg(secure.url(u"/f.mp3"_s)));
    home.writeText(u"list.dat"_s, rowsText({site.url(u"/tls/"_s) + u"|.mp3|dl"_s}));
    const ProgramEnd end =
        RunProgram(home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
    EXPECT_TRUE(end.errors.contains(("証明書を確認できません " + secure.url(u"/f.mp3"_s)).toUtf8()))
        << end.errors.constData();
    const QString log = DecodeFileText(BytesOf(home.programFolder() + u"/log.txt"_s));
    EXPECT_TRUE(log.contains(u"  x Error 57\r\n    "_s + secure.url(u"/f.mp3"_s)))
        << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.programFolder() + u"/dl/f.mp3"_s));
}

TEST_F(RunOutcomeTest, ARowWhosePatternDoesNotCompileFailsTheRun) {
    // Both patterns have an unclosed group. The first row has it in the file pattern, the second
    // in the optional fourth field, which rowsText writes as sub_pattern. Each row counts as one
    // failure, hence the 2 below.
    home.writeText(u"list.dat"_s, rowsText({site.url(u"/ok/"_s) + u"|(.mp3|d1"_s,
                                            site.url(u"/ok/"_s) + u"|.mp3|d2|(?:href"_s}));
    const ProgramEnd end =
        RunProgram(home.environment(), {u"-f"_s, home.path(u"list.dat"_s), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
    EXPECT_TRUE(end.errors.contains("正規表現でエラーが発生しました。")) << end.errors.constData();
    EXPECT_TRUE(end.errors.contains("異常終了（失敗 2 件）")) << end.errors.constData();
    // The root's files of the row whose sub-URL pattern failed are still there.
    EXPECT_EQ(BytesOf(home.programFolder() + u"/d2/a.mp3"_s), body(5000));
}

TEST_F(RunOutcomeTest, ASettingsTemporaryLeftByAKillIsRemovedAtTheNextStart) {
    const QString folder = home.programFolder();
    // The file is written through the home and reopened through the program folder, which are the
    // same place. The time is set last, on an open file as setFileTime needs, because a later
    // write would make the file new again.
    const auto plant = [&](const QString& name, QFile::Permissions permissions, int ageSeconds) {
        home.write(u"data/Quarrix/"_s + name, "form left = 1\r\n");
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.setPermissions(permissions));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                     QFileDevice::FileModificationTime));
    };
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    // This is the one file that has to go: Conf.txt with a six-character ending, readable by the
    // owner only, and an hour old. Each of the others differs from it in one point: the
    // permissions ("backup" also has six characters), the age, the length of the ending, or the
    // name in front.
    plant(u"Conf.txt.Ab3xYz"_s, ownerOnly, 3600);
    // A copy the user keeps, a temporary another instance is writing, and names of other forms.
    plant(u"Conf.txt.backup"_s, ownerOnly | QFile::ReadGroup | QFile::ReadOther, 3600);
    plant(u"Conf.txt.Qz81Lm"_s, ownerOnly, 0);
    plant(u"Conf.txt.Ab3xYz7"_s, ownerOnly, 3600);
    plant(u"log.txt.Ab3xYz"_s, ownerOnly, 3600);

    const ProgramEnd end = RunProgram(home.environment(), {u"-f"_s, list(u"/ok/"_s), u"-a"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    QStringList left = QDir(folder).entryList({u"*.txt.*"_s}, QDir::Files);
    // sort() compares character codes, so capitals come before small letters: Ab3xYz7, Qz81Lm,
    // backup, and log.txt after each Conf.txt.
    left.sort();
    EXPECT_EQ(left, (QStringList{u"Conf.txt.Ab3xYz7"_s, u"Conf.txt.Qz81Lm"_s, u"Conf.txt.backup"_s,
                                 u"log.txt.Ab3xYz"_s}));
}

class PowerWordTest : public RunOutcomeTest {
protected:
    void SetUp() override {
        // The override hides the base version, so the pages have to be set up by an explicit call.
        RunOutcomeTest::SetUp();
        const QString error = logind.start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Drops what was logged while the mock started, so that a test reads only the calls of its
        // own run.
        logind.newCalls();
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = home.environment();
        // Sends the program's system bus traffic to the mock. Without it a power word would reach
        // the logind of the machine that runs the tests.
        env.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, logind.address());
        // The session id comes back in the "l" case, which expects TerminateSession "c7".
        env.insert(u"XDG_SESSION_ID"_s, u"c7"_s);
        return env;
    }

    // The power requests the mock logged, without the program's look-ups.
    QStringList powerCalls() {
        QStringList calls = logind.newCalls();
        calls.removeIf([](const QString& call) { return call.startsWith(u"GetSession"_s); });
        return calls;
    }

    LogindMock logind;
};

// One case holds the command-line word, the line the mock should log for it, and the caption
// expected on stderr.
struct WordCase {
    const char* word;
    const char* call;
    const char* caption;
    // gtest finds this by argument lookup and prints the word in place of the raw bytes of the
    // struct.
    friend void PrintTo(const WordCase& c, std::ostream* os) { *os << c.word; }
};

// The fixture is already a testing::Test, so only the parameter interface is added, which supplies
// GetParam().
class EachPowerWord : public PowerWordTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(EachPowerWord, IsCarriedOutAfterTheRunAndTheProgramEnds) {
    const WordCase& c = GetParam();
    const ProgramEnd end = RunProgram(
        environment(), {u"-f"_s, list(u"/ok/"_s), u"-a"_s, u"-q"_s, QString::fromUtf8(c.word)});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.constData();
    // The whole list is compared, so a second request or a different one fails the test too.
    EXPECT_EQ(powerCalls(), QStringList{QString::fromUtf8(c.call)});
    EXPECT_TRUE(end.errors.contains(QByteArray(c.caption) + " します。")) << end.errors.constData();
    // The window counts down in tenths; stderr says it once.
    EXPECT_EQ(end.errors.count("秒後に"), 1) << end.errors.constData();
    EXPECT_FALSE(end.errors.contains("4.9")) << end.errors.constData();
    EXPECT_FALSE(end.errors.contains("no power management")) << end.errors.constData();
}

INSTANTIATE_TEST_SUITE_P(Words, EachPowerWord,
                         ::testing::Values(WordCase{"s", "PowerOff False", "シャットダウン"},
                                           WordCase{"r", "Reboot False", "再起動"},
                                           WordCase{"b", "Suspend False", "スタンバイ"},
                                           WordCase{"h", "Hibernate False", "休止"},
                                           WordCase{"l", "TerminateSession \"c7\"", "ログオフ"}),
                         [](const ::testing::TestParamInfo<WordCase>& info) {
                             // The word becomes the end of the test's name, so it has to be unique
                             // and made of letters, digits or underscores.
                             return std::string(info.param.word);
                         });

TEST_F(PowerWordTest, ARefusalIsReportedAndGivesStatusOne) {
    // The mock runs the last string as Python, so Reboot now answers with a D-Bus error. The
    // downloads themselves succeed, which leaves the refusal as the reason for status 1.
    logind.addMethod(u"Reboot"_s, u"b"_s, u""_s,
                     u"raise dbus.exceptions.DBusException('held', "
                     u"name='org.freedesktop.login1.BlockedByInhibitorLock')"_s);
    logind.newCalls();
    const ProgramEnd end =
        RunProgram(environment(), {u"-f"_s, list(u"/ok/"_s), u"-a"_s, u"-q"_s, u"r"_s});
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.constData();
    EXPECT_TRUE(end.errors.contains("logind refused Reboot")) << end.errors.constData();
}

TEST_F(PowerWordTest, AFatalStopSkipsThePowerActionAndStillEndsTheProgram) {
    // The save folder would have to be made below a file.
    home.write(u"data/Quarrix/blocker"_s, "a file");
    // The save path is relative to the program folder, where blocker is a regular file, so the
    // folder cannot be created. The word "s" is given to show that status 2 comes with no power
    // request at all.
    const ProgramEnd end = RunProgram(
        environment(), {u"-f"_s, list(u"/ok/"_s, u"blocker/dl"_s), u"-a"_s, u"-q"_s, u"s"_s});
    ASSERT_TRUE(end.ended) << "a fatal stop left the program waiting";
    EXPECT_EQ(end.exitCode, 2) << end.errors.constData();
    EXPECT_TRUE(end.errors.contains("続行不可エラー発生")) << end.errors.constData();
    EXPECT_EQ(powerCalls(), QStringList());
}

} // namespace
} // namespace quarrix::test
