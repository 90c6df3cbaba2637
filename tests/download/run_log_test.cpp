/*
 * Pins the exact bytes of the run log and the text that goes into it. The fixture redirects the
 * program folder to a temporary one and fixes the clock, so entries land in a known log.txt under
 * a predictable header. Entries written at once and entries handed to the background share that
 * file, and the tests check that their order holds and that a background failure surfaces when the
 * writes are finished. The later tests compare record and message texts as plain strings and need
 * neither the folder nor the clock.
 */
#include "core/process_outcome.h"
#include "core/program_folder.h"
#include "core/run_status.h"
#include "download/log_records.h"
#include "download/run_log.h"
#include "support/file_bytes.h"
#include "support/scripted_ports.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Status, outcome and program folder are shared by the whole process, so each test has to put them
// back for the next one.
class RunLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder must exist before the override points to it, since later writes go there.
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderOverride(folder.path());
        // Without the observers earlier tests left.
        runStatus() = RunStatus{};
    }
    void TearDown() override {
        // An empty path ends the override; TearDown runs before the temporary folder is removed
        // with the fixture's members.
        SetProgramFolderOverride(QString());
        runStatus() = RunStatus{};
        processOutcome() = ProcessOutcome{};
    }
    QByteArray logBytes() const { return test::fileBytes(folder.filePath("log.txt")); }

    QTemporaryDir folder;
    // Entry headers take their time from this clock, so a test can move it between entries and see
    // which moment each one carries.
    test::FixedClock clock{QDateTime(QDate(2011, 5, 10), QTime(4, 30, 7))};
};

TEST_F(RunLogTest, AnEntryIsTheHeaderLineTheTextAndTwoEmptyLines) {
    EXPECT_EQ(RunLogPath(), folder.filePath("log.txt"));
    // The text gets three line breaks: one ends its own line and two make the empty lines.
    ASSERT_EQ(WriteLog("Start", true), 0);
    EXPECT_EQ(logBytes(), "-- 2011/05/10 04:30:07 ----\r\nStart\r\n\r\n\r\n");
}

TEST_F(RunLogTest, TwoRunsKeepOnlyTheSecond) {
    ASSERT_EQ(WriteLog("Start", true), 0);
    ASSERT_EQ(WriteLog("< A >\r\n\r\n", false), 0);
    clock.set(QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59)));
    // Passing true drops everything written so far, so neither entry of the first run may remain;
    // the false calls after it append.
    ASSERT_EQ(WriteLog("Start - 一括", true), 0);
    ASSERT_EQ(WriteLog("< サイトB >\r\n\r\n", false), 0);
    ASSERT_EQ(WriteLog("", false), 0);
    // Text is stored as Shift_JIS, two bytes for each Japanese character here. The site entry
    // brings two line breaks of its own and so ends in five, and the empty text still gets a
    // header and its three.
    EXPECT_EQ(logBytes(), "-- 2011/12/31 23:59:59 ----\r\n"
                          "Start - \x88\xea\x8a\x87\r\n\r\n\r\n"
                          "-- 2011/12/31 23:59:59 ----\r\n"
                          "< \x83\x54\x83\x43\x83\x67\x42 >\r\n\r\n\r\n\r\n\r\n"
                          "-- 2011/12/31 23:59:59 ----\r\n\r\n\r\n\r\n");
}

TEST_F(RunLogTest, AppendingCreatesAMissingLog) {
    ASSERT_EQ(WriteLog("x", false), 0);
    EXPECT_EQ(logBytes(), "-- 2011/05/10 04:30:07 ----\r\nx\r\n\r\n\r\n");
}

TEST_F(RunLogTest, AnUnwritableLogGivesMinusOneAndSaysSo) {
    // A folder with the log's name makes opening the file fail, whether the log is to be replaced
    // or appended to.
    ASSERT_TRUE(QDir(folder.path()).mkdir("log.txt"));
    for (const bool replace : {true, false}) {
        // Outcome and colour are reset in each round, so the second round can't pass on what the
        // first one left.
        processOutcome() = ProcessOutcome{};
        SetStatus(QString(), StatusBlack);
        EXPECT_EQ(WriteLog("Start", replace), -1);
        EXPECT_TRUE(runStatus().statusText.startsWith("ログを書き込めません: " + RunLogPath()))
            << runStatus().statusText.toStdString();
        EXPECT_EQ(runStatus().statusColour, StatusRed);
        EXPECT_EQ(ExitStatusOf(processOutcome()), ExitNothingRan);
    }
}

// A row's entry handed to the background keeps its place among the entries written before and
// after it, carries the time it was handed over, and is in the file for whoever reads the log.
TEST_F(RunLogTest, EntriesWrittenLaterKeepTheirOrderAndTime) {
    ASSERT_EQ(WriteLog("Start", true), 0);
    AppendLogLater("< A >\r\n\r\n");
    clock.set(QDateTime(QDate(2011, 5, 10), QTime(4, 31, 0)));
    // A long entry keeps the background busy, so the direct write after it would show up too early
    // if it didn't wait its turn.
    AppendLogLater(QString(200000, u'x'));
    ASSERT_EQ(WriteLog("< C >", false), 0);
    AppendLogLater("< D >");
    QString shown;
    // The log is shown before the writes are finished explicitly, so showing it has to bring in
    // the entry handed over just before.
    ShowRunLog([&](const QString& text, const QString&) { shown = text; });
    const QByteArray expected = "-- 2011/05/10 04:30:07 ----\r\nStart\r\n\r\n\r\n"
                                "-- 2011/05/10 04:30:07 ----\r\n< A >\r\n\r\n\r\n\r\n\r\n"
                                "-- 2011/05/10 04:31:00 ----\r\n" +
                                QByteArray(200000, 'x') +
                                "\r\n\r\n\r\n"
                                "-- 2011/05/10 04:31:00 ----\r\n< C >\r\n\r\n\r\n"
                                "-- 2011/05/10 04:31:00 ----\r\n< D >\r\n\r\n\r\n";
    // Reading it as Latin-1 is enough because the entries here are pure ASCII.
    EXPECT_EQ(shown, QString::fromLatin1(expected));
    EXPECT_EQ(FinishLogWrites(), 0);
    EXPECT_EQ(logBytes(), expected);
}

// An entry the background could not write is told when the writes are finished: the status line,
// stderr and the exit status say so, once.
TEST_F(RunLogTest, AnEntryWrittenLaterThatFailsIsToldWhenFinished) {
    ASSERT_TRUE(QDir(folder.path()).mkdir("log.txt"));
    SetStatus(QString(), StatusBlack);
    AppendLogLater("< A >");
    EXPECT_EQ(FinishLogWrites(), -1);
    EXPECT_TRUE(runStatus().statusText.startsWith("ログを書き込めません: " + RunLogPath()))
        << runStatus().statusText.toStdString();
    EXPECT_EQ(runStatus().statusColour, StatusRed);
    EXPECT_TRUE(processOutcome().logUnwritten);
    EXPECT_EQ(FinishLogWrites(), 0) << "told once";
}

TEST_F(RunLogTest, ReadTextFileDecodesAndNeverFails) {
    test::plantFile(folder.filePath("log.txt"), "\x88\xea\x8a\x87\r\nend");
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    test::plantFile(folder.filePath("sub/empty.txt"), "");
    // With false a relative name starts from the program folder, also when it holds dots; an
    // absolute path reads the same with true.
    EXPECT_EQ(ReadTextFile("log.txt", false), "一括\r\nend");
    EXPECT_EQ(ReadTextFile("./log.txt", false), "一括\r\nend");
    EXPECT_EQ(ReadTextFile("sub/../log.txt", false), "一括\r\nend");
    EXPECT_EQ(ReadTextFile(folder.filePath("log.txt"), true), "一括\r\nend");
    EXPECT_EQ(ReadTextFile("log.txt", true), ""); // relative to the current folder instead
    EXPECT_EQ(ReadTextFile("sub/empty.txt", false), "");
    // A missing file, a folder, a stray quote and an empty name all read as empty text, so a
    // caller can't tell them from an empty file.
    EXPECT_EQ(ReadTextFile("missing.txt", false), "");
    EXPECT_EQ(ReadTextFile("sub", false), "");
    EXPECT_EQ(ReadTextFile("\"log.txt", false), "");
    EXPECT_EQ(ReadTextFile("", true), "");
}

TEST_F(RunLogTest, SaveAnsiFileReplacesTheFileWithTheBytesAlone) {
    // The old content is much longer than the new, so a file overwritten without being cut would
    // keep a tail of it.
    test::plantFile(folder.filePath("StreamGet.ini"), QByteArray(5000, 'o'));
    ASSERT_TRUE(SaveAnsiFile("StreamGet.ini", "[録音]\r\nkey=値"));
    // Unlike a log entry, the text gets no header and no added line breaks.
    EXPECT_EQ(test::fileBytes(folder.filePath("StreamGet.ini")),
              "[\x98\x5e\x89\xb9]\r\nkey=\x92\x6c");
    ASSERT_TRUE(SaveAnsiFile(folder.filePath("abs.ini"), "a"));
    EXPECT_EQ(test::fileBytes(folder.filePath("abs.ini")), "a");
    EXPECT_FALSE(SaveAnsiFile("\"open.ini", "a"));
    // A missing parent folder makes the save return false.
    EXPECT_FALSE(SaveAnsiFile("no/such/folder.ini", "a"));
}

TEST_F(RunLogTest, ShowRunLogShowsTheTextOrSaysThereIsNone) {
    test::ScriptedMessages messages;
    QStringList shown;
    const auto show = [&](const QString& text, const QString& title) { shown << text << title; };
    ShowRunLog(show);
    // With no log the callback isn't called at all; the user gets one message instead.
    EXPECT_TRUE(shown.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, "ログファイルを生成されていません！");
    EXPECT_EQ(messages.shown[0].title, "");
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);

    ASSERT_EQ(WriteLog("Start", true), 0);
    ShowRunLog(show);
    EXPECT_EQ(shown, QStringList({"-- 2011/05/10 04:30:07 ----\r\nStart\r\n\r\n\r\n", ""}));
    // The count is still one, so the second call showed the text without a message.
    EXPECT_EQ(messages.shown.size(), 1);
}

struct RecordCase {
    int code;
    bool cancelRequested;
    const char* expected;
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.code << (c.cancelRequested ? " after cancel" : "");
}

// Builds on the plain parameterised test, as the records are made from their arguments alone.
class LogRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(LogRecordTest, HasItsExactShape) {
    const RecordCase& c = GetParam();
    // The same expectation serves both ways of making a record, so the returned text and the
    // appended one can't drift apart.
    EXPECT_EQ(LogRecord(c.code, "http://h/f.mp3", "/save/dir", c.cancelRequested),
              QString::fromUtf8(c.expected))
        << c.code;
    // A site's records grow one text: a record goes after what is there.
    QString text = QStringLiteral("< Site >\r\n\r\n");
    AppendLogRecord(text, c.code, "http://h/f.mp3", "/save/dir", c.cancelRequested);
    EXPECT_EQ(text, "< Site >\r\n\r\n" + QString::fromUtf8(c.expected)) << c.code;
}

// The cancel flag turns "Error" into "Cancel" for -3. Codes -5 and -4 put the address on the first
// line and the folder below it. Codes 1 and -4 end without a line break, and 61 gives no text at
// all. Codes without wording of their own, such as 76 and -8, show just the number.
INSTANTIATE_TEST_SUITE_P(
    Codes, LogRecordTest,
    ::testing::Values(
        RecordCase{0, false, "  o Complete\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{2, false, "  - Skip - already existed\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{3, false, "  ? Skip - None\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{4, false, "  - Skip \r\n    http://h/f.mp3\r\n\r\n\r\n"},
        RecordCase{5, false, "  - Skip - not modified\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{6, false, "  - Skip - downloaded before\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{-1, false, "  x Error - fatal-1\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{-2, false, "  x Error - failure download -2\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{-3, false, "  x Error - imperfect -3\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{-3, true, "  x Cancel - imperfect -3\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{-5, false,
                   "  x Error - VLC not installed -5    http://h/f.mp3\r\n"
                   "                                      /save/dir\r\n\r\n"},
        RecordCase{-4, false,
                   "  x Error - failure to create folder -4    http://h/f.mp3\r\n"
                   "                                      /save/dir"},
        RecordCase{1, false, "  - Cancel    http://h/f.mp3"},
        RecordCase{76, false, "  x Error 76\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{-7, false,
                   "  x Error - web page instead of file -7\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{-8, false, "  x Error -8\r\n    http://h/f.mp3\r\n\r\n"},
        RecordCase{61, false, ""}));

TEST(SiteTextTest, ReadsLineByLineAsInTheLog) {
    const QString text = SiteTextHeader("Site A") + LogRecord(0, "http://h/1.mp3", "", false) +
                         LogRecord(-1, "http://h/2.wmv", "", false);
    // The last record ends with two line breaks, which is why the split leaves two empty strings
    // at the end.
    EXPECT_EQ(text.split("\r\n"),
              QStringList({"< Site A >", "", "  o Complete", "    http://h/1.mp3", "",
                           "  x Error - fatal-1", "    http://h/2.wmv", "", ""}));
}

TEST(SiteTextTest, TheDiskFullTextCountsKilobytes) {
    // The argument is in bytes and the text in units of 1024, so the factor cancels out and
    // 1,234,567 remains.
    EXPECT_EQ(DiskFullText(1234567LL * 1024),
              "空き容量不足です。\r\n\r\nFree Space = 1,234,567 kbyte");
    EXPECT_EQ(DiskFullText(0), "空き容量不足です。\r\n\r\nFree Space = 0 kbyte");
    // 5 * 1024^4 bytes give 5,368,709,120 kbyte, which is still more than 32 bits hold, so the
    // count must stay 64-bit after the division.
    EXPECT_EQ(DiskFullText(5LL * 1024 * 1024 * 1024 * 1024),
              "空き容量不足です。\r\n\r\nFree Space = 5,368,709,120 kbyte");
}

} // namespace
} // namespace quarrix
