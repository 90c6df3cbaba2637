/*
 * Feeds command lines, start times and version strings to the start-up code and compares the
 * results. A line passes through ProcessCommandLine, which fills a request, picks the list file
 * and hands its path to a reader callback; the fixture's callback records that path, so tests can
 * check both the choice and the number of reads. The countdown tests give a fixed clock time to
 * NextCountdownStep, so they do not depend on when they run. The caption tests check how version
 * and list name are put together.
 */
#include "core/version_text.h"
#include "sitelist/auto_run.h"
#include "sitelist/command_line.h"
#include "sitelist/window_caption.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// A program folder with a list file at its top and one in a folder whose name has a blank.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The subfolder has to exist first, because QFile creates a missing file but not a missing
        // folder.
        QDir(folder.path()).mkpath(QStringLiteral("my lists"));
        for (const QString& name :
             {QStringLiteral("list.dat"), QStringLiteral("my lists/a b.dat")}) {
            // Opening for writing creates an empty file, which is enough here: the reader in
            // process() looks at existence, not content.
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    // Runs one line with the test's two folders and a reader that records each path it is given.
    // The record is cleared first, so after a call it holds the reads of that line alone, even
    // when a test loops over several lines.
    CommandLineResult process(const QString& line) {
        read.clear();
        return ProcessCommandLine(
            line, folder.path(),
            [this](const QString& path) {
                read.append(path);
                // True reports failure to the caller, so a path that is not a file ends in the
                // list error.
                return !QFileInfo(path).isFile();
            },
            working.path());
    }

    QTemporaryDir folder;
    QTemporaryDir working; // the folder the program was started in
    QStringList read;      // the paths the reader was asked for, in order
};

// One command line and the result expected from it. Fields that a line does not mention are
// expected at their defaults: 0, false or empty text.
struct LineCase {
    const char* line;
    int autoMode;
    const char* startTime;
    const char* completion;
    int taskTray;
    bool debug;
    const char* listFile; // relative to the program folder, "" for none
};

// The case as the name of its test.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << '"' << c.line << '"';
}

// Joins the folder fixture to the table of lines; each row runs as a test of its own with newly
// made folders.
class CommandLineCases : public CommandLineTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CommandLineCases, SetsTheRequestOfEachWord) {
    const LineCase& c = GetParam();
    const CommandLineResult result = process(QString::fromUtf8(c.line));
    // QString treats null and empty as equal, so this means no message, whichever of the two comes
    // back.
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.request.AutoMode, c.autoMode);
    EXPECT_EQ(result.request.AutoStartTime, QString::fromUtf8(c.startTime));
    EXPECT_EQ(result.request.CompletionAction, QString::fromUtf8(c.completion));
    EXPECT_EQ(result.request.UseTaskTray, c.taskTray);
    EXPECT_EQ(result.DebugMode, c.debug);
    const QString list = QString::fromUtf8(c.listFile);
    // An empty name stands for no list and must bypass filePath, which would turn it into a path
    // in the program folder.
    EXPECT_EQ(result.UrlListPath, list.isEmpty() ? QString() : folder.filePath(list));
}

// An action word that is not recognised falls back to the same action as no word, which is why S
// gives the result of a bare -q while s shuts down. An unquoted list path may contain blanks,
// since a value runs on until a blank followed by a hyphen: "-f ./my lists/a b.dat" is one path,
// and its "./" is cleaned away.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLineCases,
    ::testing::Values(
        LineCase{"", 0, "", "", 0, false, ""},
        LineCase{"-a -f list.dat", 1, "", "", 0, false, "list.dat"},
        LineCase{"-AUTO 11:34 -File list.dat", 1, "11:34", "", 0, false, "list.dat"},
        // quit only counts after auto
        LineCase{"-q s -a -f list.dat", 1, "", "", 0, false, "list.dat"},
        LineCase{"-a -q s", 1, "", "シャットダウン", 0, false, ""},
        // action words keep their letter case
        LineCase{"-a -q S", 1, "", "閉じる", 0, false, ""},
        LineCase{"-a -q", 1, "", "閉じる", 0, false, ""},
        LineCase{"-a -quit standby", 1, "", "スタンバイ", 0, false, ""},
        LineCase{"-a -q h", 1, "", "休止", 0, false, ""},
        LineCase{"-a -q logoff", 1, "", "ログオフ", 0, false, ""},
        LineCase{"-a -q r", 1, "", "再起動", 0, false, ""},
        // a later word overrides an earlier one
        LineCase{"-a 10:00 -q b -auto 11:34 -q", 1, "11:34", "閉じる", 0, false, ""},
        // text before the first hyphen, unknown words and a hyphen inside a word are ignored
        LineCase{"quarrix -debug -verbose -tasktray", 0, "", "", 1, true, ""},
        LineCase{"-a\t23:59   -q  s", 1, "23:59", "シャットダウン", 0, false, ""},
        // a full-width space before a hyphen separates words too
        LineCase{"-a　-f list.dat", 1, "", "", 0, false, "list.dat"},
        LineCase{"-f \"my lists/a b.dat\" -a", 1, "", "", 0, false, "my lists/a b.dat"},
        LineCase{"-f ./my lists/a b.dat", 0, "", "", 0, false, "my lists/a b.dat"},
        LineCase{"-f my lists/../list.dat", 0, "", "", 0, false, "list.dat"}));

// Words take effect from left to right until the first error. The list before the bad time is
// therefore kept, while automatic mode stays off and the tray word after it has no effect.
TEST_F(CommandLineTest, AnInvalidStartTimeStopsWithItsMessage) {
    const CommandLineResult result = process(QStringLiteral("-f list.dat -a 25:00 -tasktray"));
    EXPECT_EQ(result.error,
              QStringLiteral("time の指定が不正です。\n\n25:00 → 11:34 の形式（時：分）"));
    EXPECT_EQ(result.request.AutoMode, 0);
    EXPECT_EQ(result.request.UseTaskTray, 0) << "words after the error are not processed";
    EXPECT_EQ(result.UrlListPath, folder.filePath(QStringLiteral("list.dat")));
}

TEST_F(CommandLineTest, AMissingListStopsWithTheFullPathTried) {
    const CommandLineResult result = process(QStringLiteral("-a -f \"no such.dat\" -debug"));
    EXPECT_EQ(result.error, QStringLiteral("ＵＲＬリスト読み込みエラー\n\n") +
                                folder.filePath(QStringLiteral("no such.dat")));
    EXPECT_EQ(result.UrlListPath, QString());
    EXPECT_FALSE(result.DebugMode);
    // One read, in the program folder: the working folder has no such file either, and the message
    // names the path that was tried.
    EXPECT_EQ(read, QStringList{folder.filePath(QStringLiteral("no such.dat"))});
}

// Puts three lists in the working folder, two of them under names the program folder also has.
// Only here.dat is missing from the program folder, so it alone is taken from the working folder.
TEST_F(CommandLineTest, ARelativeListOnlyTheWorkingFolderHasIsTakenFromThere) {
    QDir(working.path()).mkpath(QStringLiteral("my lists"));
    for (const char* name : {"here.dat", "my lists/a b.dat", "list.dat"}) {
        QFile file(working.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* line;
        QString list;
    } cases[] = {
        {"-f here.dat", working.filePath(QStringLiteral("here.dat"))},
        {"-f ./here.dat -a", working.filePath(QStringLiteral("here.dat"))},
        // The program folder's list comes first.
        {"-f list.dat", folder.filePath(QStringLiteral("list.dat"))},
        {"-f \"my lists/a b.dat\"", folder.filePath(QStringLiteral("my lists/a b.dat"))},
    };
    for (const auto& c : cases) {
        const CommandLineResult result = process(QString::fromUtf8(c.line));
        EXPECT_EQ(result.error, QString()) << c.line;
        EXPECT_EQ(result.UrlListPath, c.list) << c.line;
        // The reader is asked once, for the final choice; the folder is decided before reading,
        // not by a failed first read.
        EXPECT_EQ(read, QStringList{c.list}) << c.line;
    }
}

TEST_F(CommandLineTest, AnAbsoluteListPathIsKept) {
    const QString path = folder.filePath(QStringLiteral("list.dat"));
    // The program folder given here does not hold the list, so a path wrongly joined to it would
    // fail in the reader.
    const CommandLineResult result =
        ProcessCommandLine(QStringLiteral("-f ") + path, QStringLiteral("/elsewhere"),
                           [](const QString& p) { return !QFileInfo(p).isFile(); });
    EXPECT_EQ(result.error, QString());
    EXPECT_EQ(result.UrlListPath, path);
}

// Checks the round trip: the joined line, processed again, must give back the path with its blanks
// as one value and still find the words after it.
TEST_F(CommandLineTest, JoinedArgumentsQuoteTheOnesWithBlanks) {
    const QStringList arguments = {QStringLiteral("-f"), QStringLiteral("my lists/a b.dat"),
                                   QStringLiteral("-a"), QStringLiteral("-q"), QStringLiteral("s")};
    const QString line = JoinCommandLine(arguments);
    EXPECT_EQ(line, QStringLiteral("-f \"my lists/a b.dat\" -a -q s"));
    const CommandLineResult result = process(line);
    EXPECT_EQ(result.UrlListPath, folder.filePath(QStringLiteral("my lists/a b.dat")));
    EXPECT_EQ(result.request.CompletionAction, QStringLiteral("シャットダウン"));
}

// A start time, the clock time of one tick, whether cancel was pressed, and the step expected. The
// text is empty unless the step is Wait.
struct CountdownCase {
    const char* startTime;
    int hour, minute, second;
    bool cancel;
    CountdownStep::Kind kind;
    const char* text;
};

// The case as the name of its test.
void PrintTo(const CountdownCase& c, std::ostream* out) {
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", c.hour, c.minute, c.second);
    *out << '"' << c.startTime << "\" at " << time << (c.cancel ? " cancelled" : "");
}

class CountdownCases : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownCases, StartsCancelsOrShowsWhatRemains) {
    const CountdownCase& c = GetParam();
    // The date is fixed and later than the one in the 2020 row, so that row would start at once if
    // its date counted.
    const DateValue now = DateValue::fromParts(2026, 12, 18, c.hour, c.minute, c.second);
    const CountdownStep step = NextCountdownStep(QString::fromUtf8(c.startTime), now, c.cancel);
    EXPECT_EQ(step.kind, c.kind);
    EXPECT_EQ(step.remainingText, QString::fromUtf8(c.text));
}

// An empty or reached start time wins over cancel, as the second row shows. Hours appear only when
// at least one remains: from 11:00:30 to 11:34 gives 33:30, from 10:00 to 23:59 gives 13:59:00.
INSTANTIATE_TEST_SUITE_P(
    Ticks, CountdownCases,
    ::testing::Values(
        CountdownCase{"", 12, 0, 0, false, CountdownStep::Start, ""},
        CountdownCase{"", 12, 0, 0, true, CountdownStep::Start, ""},
        // no roll-over: a time already past today starts at once
        CountdownCase{"9:00", 10, 0, 0, false, CountdownStep::Start, ""},
        CountdownCase{"11:34", 11, 34, 0, false, CountdownStep::Start, ""},
        CountdownCase{"11:34", 11, 0, 30, false, CountdownStep::Wait, "33:30 - 開始までの時間"},
        CountdownCase{"23:59", 10, 0, 0, false, CountdownStep::Wait, "13:59:00 - 開始までの時間"},
        CountdownCase{"23:59", 10, 0, 0, true, CountdownStep::Cancel, ""},
        // a date and time counts by its time of day
        CountdownCase{"2020/01/01 13:00:00", 12, 0, 1, false, CountdownStep::Wait,
                      "59:59 - 開始までの時間"}));

TEST(WindowCaption, NamesVersionAndListFile) {
    // One form everywhere: the title's version reads as the about box's and the package's.
    EXPECT_EQ(VersionText(QStringLiteral("0.0.8")), QStringLiteral("0.0.8"));
    EXPECT_EQ(VersionText(QStringLiteral("2.1.13")), QStringLiteral("2.1.13"));
    // Parts are read as numbers, so 08 becomes 8, and missing parts are filled with zeros, so 1
    // becomes 1.0.0.
    EXPECT_EQ(VersionText(QStringLiteral("0.08.1")), QStringLiteral("0.8.1"));
    EXPECT_EQ(VersionText(QStringLiteral("1")), QStringLiteral("1.0.0"));
    EXPECT_EQ(ProgramTitle(), QStringLiteral("Quarrix " QUARRIX_VERSION));
    // Together with the line above, this holds only if QUARRIX_VERSION is already written in the
    // form VersionText gives.
    EXPECT_EQ(ProgramTitle(),
              QStringLiteral("Quarrix ") + VersionText(QStringLiteral(QUARRIX_VERSION)));
    EXPECT_EQ(MainWindowCaption(QString()), ProgramTitle());
    // The caption takes the file name without its folders, after a dash between full-width spaces.
    EXPECT_EQ(MainWindowCaption(QStringLiteral("/home/u/my lists/radio.dat")),
              ProgramTitle() + QStringLiteral("　-　radio.dat"));
}

} // namespace
} // namespace quarrix
