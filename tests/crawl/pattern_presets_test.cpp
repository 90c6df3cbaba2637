/*
 * Checks how the preset lists behind two combo boxes are written to reglist.txt, read back and
 * parsed. The file tests redirect the program folder to a temporary directory, so
 * LoadPatternPresets first finds no file, writes one and returns the built-in lists, while a later
 * call reads what is on disk. The parser tests skip the disk and pass lines straight to
 * ParsePatternPresetLines. The last test follows a built-in entry through a ComboControl until
 * just its expression is left as text.
 */
#include "core/controls.h"
#include "crawl/pattern_presets.h"

#include "core/program_folder.h"
#include "support/file_bytes.h"
#include "support/readable_values.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::PrintTo;

// The file a first start writes, as a person would type it.
const char16_t kWrittenFile[] = uR"x([sub url]
child url : (?:href|url|src)=["']?(.+?)["' >]
  href    : href=["']?(.+?)["' >]
  url     : url=["']?(.+?)["' >]
  src     : src=["']?(.+?)["' >]

[file]
全音声: <.+?(?:href|url)=["']?(.+\.(?:mp3|wav|wma|asx|mid))["' >]
 MP3  : <.+?(?:href|url)=["']?(.+?\.mp3)["' >]
 ASX  : <.+?(?:href|url)=["']?(.+?\.asx)["' >]

全画像: <.+?(?:src|href)=["']?(.+?\.(?:gif|jpg|png|bmp))["' >]
 GIF  : <.+?(?:src|href)=["']?(.+?\.gif)["' >]
 JPG  : <.+?(?:src|href)=["']?(.+?\.jpg)["' >]
 PNG  : <.+?(?:src|href)=["']?(.+?\.png)["' >]
 BMP  : <.+?(?:src|href)=["']?(.+?\.bmp)["' >]

全ドキュメント: <.+?(?:href|url)=["']?(.+?\.(?:csv|pdf|xls|doc))["' >]
 CSV  : <.+?(?:href|url)=["']?(.+?\.csv)["' >]
 PDF  : <.+?(?:href|url)=["']?(.+?\.pdf)["' >]
 XLS  : <.+?(?:href|url)=["']?(.+?\.xls)["' >]
 DOC  : <.+?(?:href|url)=["']?(.+?\.doc)["' >]

全アーカイブ: <.+?(?:href|url)=["']?(.+?\.(?:lzh|zip|rar|tar))[ >]?
 LZH  : <.+?(?:href|url)=["']?(.+?\.lzh)[ >]?
 ZIP  : <.+?(?:href|url)=["']?(.+?\.zip)[ >]?
 RAR  : <.+?(?:href|url)=["']?(.+?\.rar)[ >]?
 TAR  : <.+?(?:href|url)=["']?(.+?\.tar)[ >]?

[end]
)x";

// A character that code page 932 lacks fails the test here, but the bytes are still returned
// because EXPECT does not stop the function.
QByteArray codePage932(const QString& text) {
    QStringEncoder encoder("CP932");
    QByteArray bytes = encoder.encode(text);
    EXPECT_FALSE(encoder.hasError());
    return bytes;
}

class PatternPresetFileTest : public testing::Test {
protected:
    // The override has to be in place before the first LoadPatternPresets call, or the test would
    // read and write the real program folder.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        SetProgramFolderOverride(folder_.path());
    }
    // The override is global state, so it is cleared before folder_ is destroyed along with the
    // fixture; later tests would otherwise inherit a deleted path.
    void TearDown() override { SetProgramFolderOverride({}); }
    QString path() const { return folder_.filePath(u"reglist.txt"_s); }

    // googletest builds a new fixture for each test, so each one starts in an empty folder without
    // reglist.txt.
    QTemporaryDir folder_;
};

TEST_F(PatternPresetFileTest, MissingFileIsWrittenFromTheBuiltInLists) {
    const PatternPresetLoad load = LoadPatternPresets();
    EXPECT_FALSE(load.failed);
    EXPECT_EQ(load.presets.cmbUrl_SubPattern, BuiltInPatternPresets().cmbUrl_SubPattern);
    EXPECT_EQ(load.presets.cmbFilePattern, BuiltInPatternPresets().cmbFilePattern);

    const QByteArray bytes = test::fileBytes(path());
    // The literal holds bare line feeds while the file uses CR LF, hence the replacement before
    // encoding. Comparing whole files also pins the padding around the names.
    EXPECT_EQ(bytes, codePage932(QString::fromUtf16(kWrittenFile).replace(u"\n"_s, u"\r\n"_s)));
    // Shift_JIS, not UTF-8: "全音声" is 91 53 89 B9 90 BA.
    EXPECT_TRUE(bytes.contains("\r\n\x91\x53\x89\xB9\x90\xBA: <"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n[end]\r\n"));
}

// The blank line that separates a section from the next marker is read as an entry of that
// section. The one before [file] lands in the sub url list and the one before [end] in the file
// list, so both grow by one empty string.
TEST_F(PatternPresetFileTest, WrittenFileReadsBackWithOneExtraEmptyEntryPerList) {
    // This call is needed for its side effect: it creates the file that the second call reads.
    LoadPatternPresets();
    const PatternPresetLoad load = LoadPatternPresets();
    EXPECT_FALSE(load.failed);
    EXPECT_EQ(load.presets.cmbUrl_SubPattern,
              BuiltInPatternPresets().cmbUrl_SubPattern + QStringList{QString()});
    EXPECT_EQ(load.presets.cmbFilePattern,
              BuiltInPatternPresets().cmbFilePattern + QStringList{QString()});
}

TEST_F(PatternPresetFileTest, UserEditsAreReadInCodePage932) {
    // No blank line precedes [file] here, but one precedes [end], so just the file list ends with
    // an empty entry.
    test::plantFile(path(), codePage932(u"[sub url]\r\n子ページ : href=\"(.+?)\"\r\n[file]\r\n"
                                        u"音楽 : (.+\\.ogg)\r\n\r\n[end]\r\n"_s));
    const PatternPresetLoad load = LoadPatternPresets();
    EXPECT_FALSE(load.failed);
    EXPECT_EQ(load.presets.cmbUrl_SubPattern, QStringList{u"子ページ : href=\"(.+?)\""_s});
    EXPECT_EQ(load.presets.cmbFilePattern, (QStringList{u"音楽 : (.+\\.ogg)"_s, QString()}));
    EXPECT_EQ(PresetExpression(load.presets.cmbFilePattern[0]), u"(.+\\.ogg)"_s);
}

TEST_F(PatternPresetFileTest, UnreadableFileFailsAndKeepsTheBuiltInLists) {
    // A directory under the file's name exists but cannot be opened as a file, even by an account
    // that ignores permission bits.
    ASSERT_TRUE(QDir(folder_.path()).mkdir(u"reglist.txt"_s));
    const PatternPresetLoad load = LoadPatternPresets();
    EXPECT_TRUE(load.failed);
    EXPECT_EQ(load.presets.cmbFilePattern, BuiltInPatternPresets().cmbFilePattern);
}

struct ParseCase {
    const char* name;
    QStringList lines;
    QStringList subUrl;
    QStringList file;
};

class ParsePatternPresetLinesTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParsePatternPresetLinesTest, SortsLinesIntoSections) {
    const PatternPresets presets = ParsePatternPresetLines(GetParam().lines);
    EXPECT_EQ(presets.cmbUrl_SubPattern, GetParam().subUrl);
    EXPECT_EQ(presets.cmbFilePattern, GetParam().file);
}

// A marker switches the current section and other lines go to it unchanged. In EndStopsASection,
// "a" goes to the file list, "b" is dropped because [end] left no section open, and "c" goes to
// the sub url list. A marker must match the whole line: "[FILE]" and "[sub url] " with its
// trailing space become entries. Returning to a section appends to it, so "a" and "b" both survive
// in SectionsAppend.
INSTANTIATE_TEST_SUITE_P(
    Files, ParsePatternPresetLinesTest,
    testing::Values(
        ParseCase{"EndStopsASection",
                  {u"[file]"_s, u"a"_s, u"[end]"_s, u"b"_s, u"[sub url]"_s, u"c"_s},
                  {u"c"_s},
                  {u"a"_s}},
        ParseCase{"LinesBeforeAnyMarkerIgnored", {u"x"_s, u"[file]"_s, u"y"_s}, {}, {u"y"_s}},
        ParseCase{"MarkersAreExact",
                  {u"[file]"_s, u"[FILE]"_s, u" [end]"_s, u"[sub url] "_s},
                  {},
                  {u"[FILE]"_s, u" [end]"_s, u"[sub url] "_s}},
        ParseCase{
            "EmptyLinesAreEntries", {u"[sub url]"_s, QString(), u"a"_s}, {QString(), u"a"_s}, {}},
        ParseCase{"SectionsAppend",
                  {u"[file]"_s, u"a"_s, u"[sub url]"_s, u"s"_s, u"[file]"_s, u"b"_s},
                  {u"s"_s},
                  {u"a"_s, u"b"_s}},
        ParseCase{"NoMarkersGiveEmptyLists", {u"a"_s, u"b"_s}, {}, {}}),
    test::CaseName());

// Item 0 is the entry for all audio types, so index 1 is the MP3 line. The name and colon in front
// of the expression must be gone once both calls have run.
TEST(BuiltInPresetChoiceTest, PickingTheMp3EntryLeavesItsExpression) {
    ComboControl cmbFilePattern(u"cmbFilePattern"_s);
    cmbFilePattern.setItems(BuiltInPatternPresets().cmbFilePattern);
    cmbFilePattern.choosePresetItem(cmbFilePattern.items()[1]);
    cmbFilePattern.finishPresetChoice();
    EXPECT_EQ(cmbFilePattern.text(), uR"x(<.+?(?:href|url)=["']?(.+?\.mp3)["' >])x"_s);
}

} // namespace
} // namespace quarrix
