/*
 * Writes URL lists to a temporary folder and reads them back, both as round trips and from bytes
 * planted by hand. In memory a row is one string of 17 tab-separated fields; in the file it
 * becomes sixteen lines of the form "number key = value" and a blank line. The number in front of
 * a line decides its row, so lines may come in any order and rows may be missing. distinctRow()
 * and rowWith() build the rows to expect, and read() loads a file that must succeed. Lines that
 * make no sense are passed over and do not fail the load.
 */
#include "core/text_file.h"
#include "sitelist/url_list_entry.h"
#include "sitelist/url_list_file.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarrix {
namespace {

class UrlListFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("list.dat")) const {
        return dir.filePath(name);
    }
    QString writeBytes(const QByteArray& bytes, const QString& name = QStringLiteral("list.dat")) {
        test::plantFile(path(name), bytes);
        return path(name);
    }
    static QByteArray readBytes(const QString& file) { return test::fileBytes(file); }
    QStringList read(const QString& file) {
        // The list starts with a row of its own, so a load that appended instead of replacing
        // would show in the result.
        QStringList rows{QStringLiteral("untouched")};
        EXPECT_EQ(ReadUrlListFile(file, rows), UrlListReadStatus::Loaded);
        return rows;
    }

    QTemporaryDir dir;
};

// A row whose every field holds its own text, so a field landing in the wrong place shows.
QString distinctRow(int number) {
    QStringList f(kRowFieldCount);
    f[FieldNumber] = RowNumberText(number);
    f[FieldDescription] = QStringLiteral("サイト%1 説明").arg(number);
    f[FieldRoot] = QStringLiteral("http://h%1.example/a/").arg(number);
    f[FieldSubPattern] = QStringLiteral("sub\\d+/");
    f[FieldFilePattern] = QStringLiteral("\\.mp3$");
    f[FieldSavePath] = QStringLiteral("保存/%1").arg(number);
    f[FieldDate] = QStringLiteral("1.5");
    f[FieldFormat] = QStringLiteral("http://h.example/{yyyymmdd}.mp3");
    f[FieldBefore] = QStringLiteral("0,10");
    f[FieldOpt] = QStringLiteral("1");
    f[FieldSkip] = QStringLiteral("1");
    f[FieldOverWrite] = QStringLiteral("0");
    f[FieldOnlyUnderRoot] = QStringLiteral("1");
    f[FieldDispModify] = QStringLiteral("0");
    f[FieldDepth] = QStringLiteral("3");
    f[FieldTreeFolder] = QStringLiteral("1");
    f[FieldDispDate] = QStringLiteral("0");
    return JoinRow(f);
}

QString rowWith(int number, RowField field, const QString& value) {
    // Splitting an empty string still gives the full set of fields, so any field can be set by its
    // index.
    QStringList f = SplitRow(QString());
    f[FieldNumber] = RowNumberText(number);
    f[field] = value;
    return JoinRow(f);
}

TEST_F(UrlListFileTest, WritesSixteenKeyedLinesPerRowInCodePage932) {
    // WriteUrlListFile() returns true on failure, hence ASSERT_FALSE wherever a write has to
    // succeed.
    ASSERT_FALSE(WriteUrlListFile(path(), {distinctRow(1)}));
    // The lines follow the file's own order, which differs from the order of the fields in a row:
    // skip comes second here. The row number has no line of its own, which leaves 16 of the 17
    // fields.
    const QByteArray expected = QStringLiteral("1 description = サイト1 説明\r\n"
                                               "1 skip = 1\r\n"
                                               "1 over_write = 0\r\n"
                                               "1 only_under_root = 1\r\n"
                                               "1 root = http://h1.example/a/\r\n"
                                               "1 sub_pattern = sub\\d+/\r\n"
                                               "1 depth = 3\r\n"
                                               "1 file_pattern = \\.mp3$\r\n"
                                               "1 save_path = 保存/1\r\n"
                                               "1 tree_folder = 1\r\n"
                                               "1 disp_date = 0\r\n"
                                               "1 disp_modify = 0\r\n"
                                               "1 date = 1.5\r\n"
                                               "1 format = http://h.example/{yyyymmdd}.mp3\r\n"
                                               "1 before = 0,10\r\n"
                                               "1 opt = 1\r\n"
                                               "\r\n")
                                    .toUtf8();
    EXPECT_EQ(DecodeFileText(readBytes(path())).toUtf8(), expected);
    // Shift_JIS bytes of サ, not UTF-8.
    EXPECT_TRUE(readBytes(path()).contains(QByteArray("\x83\x54", 2)));
}

TEST_F(UrlListFileTest, EmptyListGivesEmptyFile) {
    ASSERT_FALSE(WriteUrlListFile(path(), {}));
    EXPECT_TRUE(readBytes(path()).isEmpty());
    EXPECT_TRUE(read(path()).isEmpty());
}

TEST_F(UrlListFileTest, RoundTripKeepsEveryFieldAndNumbersRowsByPosition) {
    QStringList rows;
    for (int n = 1; n <= 120; ++n)
        rows.append(distinctRow(n));
    // The stored display number is not trusted: the writer numbers by position.
    rows[4] = RenumberedRow(rows[4], 40);
    ASSERT_FALSE(WriteUrlListFile(path(), rows));
    // Index 4 must come back as row 5, although the row was handed to the writer with the number
    // 40.
    rows[4] = distinctRow(5);
    EXPECT_EQ(read(path()), rows);
    // Numbers are padded to two characters, as in " 3", so 100 stands at the start of the row
    // without a blank.
    EXPECT_TRUE(read(path())[99].startsWith(QStringLiteral("100\t")));
    EXPECT_TRUE(DecodeFileText(readBytes(path())).contains(QStringLiteral("\r\n120 opt = 1\r\n")));
}

TEST_F(UrlListFileTest, RoundTripLosesOnlyLeadingSpacesOfValues) {
    QStringList f = SplitRow(distinctRow(1));
    // Blanks at the start of a value are lost, so a value of blanks alone comes back empty, while
    // the two trailing ones of the description stay.
    f[FieldDate] = QStringLiteral("   ");
    f[FieldDescription] = QStringLiteral("  lead and trail  ");
    f[FieldBefore] = QStringLiteral(",");
    ASSERT_FALSE(WriteUrlListFile(path(), {JoinRow(f)}));
    const QStringList back = SplitRow(read(path()).value(0));
    EXPECT_EQ(back[FieldDate], QString());
    EXPECT_EQ(back[FieldDescription], QStringLiteral("lead and trail  "));
    EXPECT_EQ(back[FieldBefore], QStringLiteral(","));
    EXPECT_EQ(back[FieldRoot], f[FieldRoot]);
}

TEST_F(UrlListFileTest, LookAlikesStayCodePage932AndLoadAsTheySaved) {
    QStringList f = SplitRow(distinctRow(1));
    // Tables for Shift_JIS disagree on these characters: the bytes 81 60 are the wave dash 〜 in
    // some and the full-width tilde in Microsoft's code page 932. Writer and reader must settle on
    // the same one, or the row comes back with a different character.
    f[FieldDescription] = QStringLiteral("朝〜夜 −5 ‖ ¢ £ ¬ —");
    f[FieldSavePath] = QStringLiteral("録音〜");
    ASSERT_FALSE(WriteUrlListFile(path(), {JoinRow(f)}));
    const QByteArray bytes = readBytes(path());
    // A character that could not be written in the code page would push the file to UTF-8, which
    // starts with these three bytes.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF")) << "no move to UTF-8";
    // Two bytes for each of the three characters of 録音〜; the last pair, 81 60, is the 〜.
    EXPECT_TRUE(bytes.contains("1 save_path = \x98\x5e\x89\xb9\x81\x60\r\n"));
    EXPECT_EQ(read(path()), QStringList{JoinRow(f)});
}

TEST_F(UrlListFileTest, ValuesContainingTheSeparatorSurviveARoundTrip) {
    QStringList f = SplitRow(distinctRow(1));
    f[FieldDescription] = QStringLiteral("a = b = c");
    // The line becomes "1 file_pattern = x = ". The reader cuts at the first " = ", so the second
    // one and its trailing blank belong to the value.
    f[FieldFilePattern] = QStringLiteral("x = ");
    ASSERT_FALSE(WriteUrlListFile(path(), {JoinRow(f)}));
    const QStringList back = SplitRow(read(path()).value(0));
    EXPECT_EQ(back[FieldDescription], QStringLiteral("a = b = c"));
    EXPECT_EQ(back[FieldFilePattern], QStringLiteral("x = "));
}

// One file text and the rows it must load as; the name becomes the last part of the test's name,
// so it has to be unique and free of blanks.
struct ReadCase {
    const char* name;
    const char* text;
    QStringList rows;
};

// GoogleTest finds this function through the namespace of ReadCase, so it must stay beside the
// type; without it a failure would print the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class UrlListReadCaseTest : public UrlListFileTest,
                            public ::testing::WithParamInterface<ReadCase> {};

TEST_P(UrlListReadCaseTest, PlacesValuesByRowNumberAndKey) {
    const QString file = writeBytes(QByteArray(GetParam().text));
    EXPECT_EQ(read(file), GetParam().rows);
}

// Row 1 with nothing but its number: what is left when a line addresses row 1 but sets no value.
const QString kEmptyRow1 = rowWith(1, FieldDescription, QString());

// A line is cut at its first " = "; the trimmed head is then cut into row number and key at its
// first blank. So "1  root" gives no usable key, though row 1 is still created, and "1 root=x" has
// no separator and does nothing. Numbers round half to even: 2.5 gives row 2, 3.5 gives row 4, and
// 0.5 gives 0, which is no row. Numbers outside 1 to 100000 are ignored and do not lengthen the
// list.
INSTANTIATE_TEST_SUITE_P(
    Lines, UrlListReadCaseTest,
    ::testing::Values(
        ReadCase{
            "OnlyRowThreesRoot",
            "3 root = http://h.example/\r\n",
            // Row 3 reads " 3", the root, then 14 empty fields.
            {QString(), QString(), QStringLiteral(" 3\t\thttp://h.example/") + QString(14, '\t')}},
        ReadCase{"KeyInOtherCaseCreatesTheRowOnly",
                 "2 Root = x\r\n",
                 {QString(), rowWith(2, FieldRoot, QString())}},
        ReadCase{"UnknownKey", "1 colour = red\r\n", {kEmptyRow1}},
        ReadCase{"TwoSpacesLeaveNoKey", "1  root = x\r\n", {kEmptyRow1}},
        ReadCase{"NoSeparator", "1 root=x\r\n1 root x\r\n\r\n", {}},
        ReadCase{"FractionsRoundHalfToEven",
                 "2.5 root = a\r\n3.5 root = b\r\n",
                 {QString(), rowWith(2, FieldRoot, QStringLiteral("a")), QString(),
                  rowWith(4, FieldRoot, QStringLiteral("b"))}},
        ReadCase{"NumbersAddressingNoRow",
                 "0 root = a\r\n-1 root = b\r\nabc root = c\r\n0.5 root = d\r\n"
                 "100001 root = e\r\n999999999999999999999999999 root = f\r\n = g\r\n",
                 {}},
        ReadCase{"LastValueWinsAndRowsInterleave",
                 "2 root = r2\r\n1 root = first\r\n2 description = d2\r\n1 root = second\r\n",
                 {rowWith(1, FieldRoot, QStringLiteral("second")),
                  JoinRow({QStringLiteral(" 2"), QStringLiteral("d2"), QStringLiteral("r2")})}},
        ReadCase{"ValueKeepsTrailingSpacesAndHeadIsTrimmed",
                 "  1 description =    a b  \r\n",
                 {rowWith(1, FieldDescription, QStringLiteral("a b  "))}},
        ReadCase{"EmptyValue", "1 description = \r\n", {kEmptyRow1}},
        ReadCase{"LeadingNumberOfAWord",
                 "1x root = r\r\n",
                 {rowWith(1, FieldRoot, QStringLiteral("r"))}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(UrlListFileTest, ThreeDigitRowNumbersAreWrittenAndReadInFull) {
    const QString file = writeBytes("100 root = far\r\n");
    const QStringList rows = read(file);
    ASSERT_EQ(rows.size(), 100);
    EXPECT_EQ(rows[99], rowWith(100, FieldRoot, QStringLiteral("far")));
    EXPECT_TRUE(rows[99].startsWith(QStringLiteral("100\t")));
    // Rows that no line mentions are empty strings, not rows of empty fields with a number.
    EXPECT_TRUE(rows[98].isEmpty());
}

TEST_F(UrlListFileTest, MissingFileChangesNothing) {
    QStringList rows{QStringLiteral("kept")};
    EXPECT_EQ(ReadUrlListFile(path(QStringLiteral("absent.dat")), rows), UrlListReadStatus::NoFile);
    // A folder in place of the file gives the same answer as no file at all.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dat")));
    EXPECT_EQ(ReadUrlListFile(path(QStringLiteral("folder.dat")), rows), UrlListReadStatus::NoFile);
    EXPECT_EQ(rows, QStringList{QStringLiteral("kept")});
}

TEST_F(UrlListFileTest, ReadErrorOfAnExistingFileIsReportedAndChangesNothing) {
    // A file that is there but whose reads fail with an I/O error, whoever runs the test.
    QStringList rows{QStringLiteral("kept")};
    // The answer differs from NoFile because the caller reports this case to the user; the rows
    // passed in are left alone in both.
    EXPECT_EQ(ReadUrlListFile(QStringLiteral("/proc/self/mem"), rows),
              UrlListReadStatus::ReadError);
    EXPECT_EQ(rows, QStringList{QStringLiteral("kept")});
}

TEST_F(UrlListFileTest, FailedWriteReportsTrueAndLeavesTheTargetAlone) {
    EXPECT_TRUE(WriteUrlListFile(dir.filePath(QStringLiteral("no/such/folder/list.dat")),
                                 {distinctRow(1)}));
    // The target is a folder with something in it, which a file cannot replace, so the write fails
    // and the inner folder must still be there.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("taken.dat/inside")));
    EXPECT_TRUE(WriteUrlListFile(path(QStringLiteral("taken.dat")), {distinctRow(1)}));
    EXPECT_TRUE(QDir(path(QStringLiteral("taken.dat/inside"))).exists());
}

TEST_F(UrlListFileTest, RewriteReplacesTheWholeFile) {
    ASSERT_FALSE(WriteUrlListFile(path(), {distinctRow(1), distinctRow(2), distinctRow(3)}));
    // Writes fewer rows over a longer file; anything left of rows 2 and 3 would turn up when
    // reading.
    ASSERT_FALSE(WriteUrlListFile(path(), {distinctRow(1)}));
    EXPECT_EQ(read(path()), QStringList{distinctRow(1)});
}

// Hostile and unusual files: each must load what it can, quickly, without crashing.

TEST_F(UrlListFileTest, LineEndsOfEveryKindAndAByteOrderMark) {
    const QStringList expected{rowWith(1, FieldRoot, QStringLiteral("a")),
                               rowWith(2, FieldDescription, QStringLiteral("日本語"))};
    const QByteArray utf8 = QStringLiteral("1 root = a\r\n2 description = 日本語\r\n").toUtf8();
    for (const char* ending : {"\r\n", "\r", "\n"}) {
        // The marks are replaced after encoding. The byte of '|' may also be the second half of a
        // character in code page 932, but 日本語 is 93 fa, 96 7b, 8c ea and does not contain 7c, so
        // only the two marks change.
        QByteArray text = EncodeFileText(QStringLiteral("1 root = a|2 description = 日本語|"));
        text.replace('|', ending);
        SCOPED_TRACE(QByteArray(ending).toHex().toStdString());
        EXPECT_EQ(read(writeBytes(text)), expected);
    }
    // With these three bytes in front the text is read as UTF-8; the loop above covers the same
    // lines in code page 932.
    const QByteArray bom("\xEF\xBB\xBF");
    EXPECT_EQ(read(writeBytes(bom + utf8)), expected);
}

TEST_F(UrlListFileTest, BinaryGarbageLoadsTheLinesThatMakeSense) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240601);
    QByteArray bytes(1 << 20, Qt::Uninitialized);
    for (char& b : bytes)
        b = char(random.bounded(256));
    // Takes the separators out of the noise, so that no random line can set a value or create a
    // row and the result is known.
    bytes.replace(QByteArray(" = "), QByteArray("   "));
    // Line ends on both sides keep the one good line apart from the noise before and after it.
    bytes += QByteArray("\r\n\r\n7 root = http://ok.example/\r\n\r\n");
    // The noise after the good line is a copy of the first 64 KiB, which has already lost its
    // separators.
    bytes += bytes.left(1 << 16);
    const QStringList rows = read(writeBytes(bytes));
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[6], rowWith(7, FieldRoot, QStringLiteral("http://ok.example/")));
}

TEST_F(UrlListFileTest, FiftyMegabyteFileLoads) {
    // Many lines for few rows: the last value of each field wins.
    QByteArray bytes;
    // Two MiB more than the loop's limit, so the array need not grow while it is filled.
    bytes.reserve(52 << 20);
    const QByteArray filler(80, 'v');
    int line = 0;
    while (bytes.size() < (50 << 20)) {
        const int row = line % 500 + 1;
        bytes += QByteArray::number(row) + " description = " + filler + QByteArray::number(line) +
                 "\r\n";
        ++line;
    }
    const QStringList rows = read(writeBytes(bytes));
    ASSERT_EQ(rows.size(), 500);
    // line has been counted up past the last one written. That last line belongs to row last % 500
    // + 1, which is index last % 500 in the list.
    const int last = line - 1;
    EXPECT_EQ(SplitRow(rows[last % 500])[FieldDescription],
              QString::fromLatin1(filler + QByteArray::number(last)));
}

// Guards the reader's running time: splitting and joining the whole row for each of the 200000
// short lines would copy a megabyte every time, roughly 200 GB in total.
TEST_F(UrlListFileTest, MegabyteLinesAndManyLinesForOneLongRow) {
    const QByteArray huge(1 << 20, 'x');
    // The second long line has no separator and must be skipped without touching row 1.
    QByteArray bytes = "1 description = " + huge + "\r\n" + huge + "\r\n";
    // Each later line touches the row that holds the long value.
    for (int i = 0; i < 200000; ++i)
        bytes += "1 skip = 1\r\n";
    // The first separator lies at the front and another follows a megabyte later; the later one
    // stays part of the value.
    bytes += "2 root = " + huge + " = tail\r\n";
    const QStringList rows = read(writeBytes(bytes));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(SplitRow(rows[0])[FieldDescription].size(), huge.size());
    EXPECT_EQ(SplitRow(rows[0])[FieldSkip], QStringLiteral("1"));
    EXPECT_EQ(SplitRow(rows[1])[FieldRoot], QString::fromLatin1(huge + " = tail"));
}

TEST_F(UrlListFileTest, RowNumbersStopAtTheLimit) {
    // 100000 is the last row number that counts. The two larger ones are dropped rather than moved
    // to the last row, which therefore still reads "last"; honouring the largest would need a list
    // of a billion rows.
    const QString file = writeBytes("100000 root = last\r\n100001 root = beyond\r\n"
                                    "1000000000 root = far\r\n");
    const QStringList rows = read(file);
    ASSERT_EQ(rows.size(), kMaxUrlListRowNumber);
    EXPECT_EQ(SplitRow(rows.back())[FieldRoot], QStringLiteral("last"));
    EXPECT_EQ(SplitRow(rows.back())[FieldNumber], QStringLiteral("100000"));
}

} // namespace
} // namespace quarrix
