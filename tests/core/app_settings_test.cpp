/*
 * Tests the settings file from both sides: ReadSettings fills the shared appSettings from Conf.txt
 * and places the window, and WriteSettings puts the settings and the window's current rectangle
 * back. Both return true on failure. The fixtures point the program folder at a temporary one and
 * register a scripted window, so a test plants bytes, reads, and checks the values and the
 * placement. Single-line rules and bad window values run as tables on the same fixture.
 */
#include "core/app_settings.h"
#include "core/program_folder.h"
#include "core/window_placement_port.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Stands in for the main window: records where it was put, reports a normal rectangle.
class ScriptedPlacement final : public WindowPlacementPort {
public:
    // Registering in the constructor means the port is there before SetUp and before any read or
    // write.
    ScriptedPlacement() { setWindowPlacementPort(this); }
    // The port holds a bare pointer, so it is cleared before this object goes away.
    ~ScriptedPlacement() override { setWindowPlacementPort(nullptr); }
    // The placed rectangle also becomes the reported one, as with a real window. A write right
    // after a read therefore gives back what was read. The parameter hides the member of the same
    // name, hence "this".
    void placeWindow(QRect normal) override {
        placed = normal;
        ++placements;
        this->normal = normal;
    }
    QRect normalGeometry() const override { return normal; }
    QRect placed;
    QRect normal;
    int placements = 0;
};

// The window is stored by its edges, not its size: right 812 is left 130 plus a width of 682, and
// bottom 700 is top 100 plus a height of 600. Every line ends in a carriage return and line feed,
// the last one too.
const QByteArray kDefaultFile = "form left = 130\r\n"
                                "form top = 100\r\n"
                                "form right = 812\r\n"
                                "form bottom = 700\r\n"
                                "default save path = \r\n"
                                "open folder = 1\r\n"
                                "vlc show = 0\r\n"
                                "GMT use = 0\r\n"
                                "GMT diff = 9\r\n"
                                "vlc wma to mp3 = 1\r\n"
                                "streaming tool = 0\r\n"
                                "auto close = 0\r\n"
                                "add date = 0\r\n"
                                "add date format = yyyymmddhh_\r\n";

class SettingsFileTest : public ::testing::Test {
protected:
    // The override comes first, since a read or write before it would go to another folder's
    // Conf.txt.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderOverride(folder.path());
        appSettings() = AppSettings();
    }
    // Both the override and the settings outlive the fixture, so they are reset for the tests that
    // follow.
    void TearDown() override {
        SetProgramFolderOverride(QString());
        appSettings() = AppSettings();
    }
    QString confPath() const { return folder.filePath("Conf.txt"); }
    void plant(const QByteArray& bytes) { test::plantFile(confPath(), bytes); }

    QTemporaryDir folder;
    ScriptedPlacement window;
};

TEST_F(SettingsFileTest, MissingFileGivesDefaultsAndPlacesTheWindow) {
    QString error = "untouched";
    // False means no error: a missing file is an ordinary first start. The error text is emptied
    // even then, so a caller's old text does not linger.
    EXPECT_FALSE(ReadSettings(&error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(window.placed, QRect(130, 100, 682, 600));
    EXPECT_EQ(appSettings().addDateFormat, "yyyymmddhh_");
    EXPECT_EQ(appSettings().gmtDiff, 9);
    EXPECT_EQ(appSettings().openFolder, 1);
}

TEST_F(SettingsFileTest, WritesTheFourteenKeysInOrderByteForByte) {
    // The read is needed before the write: it places the window, and without it the reported
    // rectangle would be an empty one.
    ASSERT_FALSE(ReadSettings());
    EXPECT_FALSE(WriteSettings());
    EXPECT_EQ(test::fileBytes(confPath()), kDefaultFile);
}

TEST_F(SettingsFileTest, ReadingReplacesEarlierValuesWithDefaults) {
    appSettings().gmtUse = 1;
    appSettings().defaultSavePath = "left over";
    // One key is enough to show that the others fall back to defaults and do not keep earlier
    // values. With left at 7 and right still 812, the width becomes 805.
    plant("form left = 7\r\n");
    ASSERT_FALSE(ReadSettings());
    EXPECT_EQ(appSettings().gmtUse, 0);
    EXPECT_EQ(appSettings().defaultSavePath, "");
    EXPECT_EQ(window.placed, QRect(7, 100, 805, 600));
}

TEST_F(SettingsFileTest, ValuesSurviveAWriteAndTheNextStart) {
    // The reference stays bound to the shared object, so after the reset and the second read below
    // it shows the values that came from the file.
    AppSettings& s = appSettings();
    s.gmtUse = 1;
    s.gmtDiff = -5;
    s.defaultSavePath = "保存先/sub dir";
    s.openFolder = 0;
    s.streamingTool = 1;
    s.addDate = 1;
    s.addDateFormat = "yyyy-mm-dd ";
    // The far edges are start plus size: -20 + 640 gives right 620, and 15 + 480 gives bottom 495.
    // QRect's own right() would be one less.
    window.normal = QRect(-20, 15, 640, 480); // off the left edge of the screen
    ASSERT_FALSE(WriteSettings());

    const QByteArray bytes = test::fileBytes(confPath());
    EXPECT_TRUE(bytes.startsWith("form left = -20\r\nform top = 15\r\nform right = 620\r\n"
                                 "form bottom = 495\r\ndefault save path = "
                                 "\x95\xdb\x91\xb6\x90\xe6/sub dir\r\n"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\nGMT use = 1\r\nGMT diff = -5\r\n"));

    // The reset wipes the values set above, so that the checks can pass only through the file.
    appSettings() = AppSettings();
    ASSERT_FALSE(ReadSettings());
    EXPECT_EQ(s.gmtUse, 1);
    EXPECT_EQ(s.gmtDiff, -5);
    EXPECT_EQ(s.defaultSavePath, "保存先/sub dir");
    EXPECT_EQ(s.openFolder, 0);
    EXPECT_EQ(s.streamingTool, 1);
    EXPECT_EQ(s.addDate, 1);
    EXPECT_EQ(s.addDateFormat, "yyyy-mm-dd ");
    EXPECT_EQ(window.placed, QRect(-20, 15, 640, 480));
}

TEST_F(SettingsFileTest, TheWindowsNormalRectangleIsWrittenNotWhatWasRead) {
    plant("form left = 1\r\nform top = 2\r\nform right = 3\r\nform bottom = 4\r\n");
    ASSERT_FALSE(ReadSettings());
    // The window's rectangle is asked for at the time of writing. The edges become 50 + 700 = 750
    // and 60 + 500 = 560, and nothing of the planted 1, 2, 3, 4 remains.
    window.normal = QRect(50, 60, 700, 500); // moved and resized, then maximised
    ASSERT_FALSE(WriteSettings());
    EXPECT_TRUE(test::fileBytes(confPath())
                    .startsWith("form left = 50\r\nform top = 60\r\nform right = 750\r\n"
                                "form bottom = 560\r\n"));
}

// One case aims at either a number or a text: exactly one of the two member pointers is set, and
// the expected value beside the null one is not looked at.
struct LineCase {
    const char* line;
    int AppSettings::*number;
    QString AppSettings::*text;
    int number_expected;
    const char* text_expected;
};

// GoogleTest finds this by its name and namespace and then shows a failing case as its line, not
// as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.line;
}

// Building on the fixture gives each line its own folder and default settings.
class SettingsLineTest : public SettingsFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SettingsLineTest, ReadsTheLineAsTheRulesSay) {
    const LineCase& c = GetParam();
    plant(QByteArray(c.line) + "\r\n");
    ASSERT_FALSE(ReadSettings());
    if (c.number)
        EXPECT_EQ(appSettings().*c.number, c.number_expected) << c.line;
    else
        EXPECT_EQ(appSettings().*c.text, QString::fromUtf8(c.text_expected)) << c.line;
}

// The expected value must differ from the default where a line counts: "open folder = yes" gives
// 0, not the default 1, so the text was read as a number without digits. Where a line is dropped
// the default is expected, such as 9 for "GMT diff =3". Halves go to the even neighbour: 2.5 to 2,
// -3.5 to -4. A number too large for an ordinary key stops at 2147483647.
const LineCase kLineCases[] = {
    // keys: letter case and surrounding spaces do not matter
    {"FORM LEFT = 5", &AppSettings::formLeft, nullptr, 5, nullptr},
    {"  gmt USE   = 1", &AppSettings::gmtUse, nullptr, 1, nullptr},
    {"Add Date Format = hh_", nullptr, &AppSettings::addDateFormat, 0, "hh_"},
    // values: leading spaces go, trailing ones stay
    {"default save path =   sub dir  ", nullptr, &AppSettings::defaultSavePath, 0, "sub dir  "},
    // a value holding " = " makes the line ambiguous: the default stays
    {"add date format = yyyy = mm", nullptr, &AppSettings::addDateFormat, 0, "yyyymmddhh_"},
    {"default save path = a = b", nullptr, &AppSettings::defaultSavePath, 0, ""},
    // no " = " at all
    {"GMT diff =3", &AppSettings::gmtDiff, nullptr, 9, nullptr},
    {"GMT diff", &AppSettings::gmtDiff, nullptr, 9, nullptr},
    // other numbers take their leading number, rounded half to even
    {"GMT diff = -3.5", &AppSettings::gmtDiff, nullptr, -4, nullptr},
    {"GMT diff = 2.5", &AppSettings::gmtDiff, nullptr, 2, nullptr},
    {"streaming tool = 1x", &AppSettings::streamingTool, nullptr, 1, nullptr},
    {"open folder = yes", &AppSettings::openFolder, nullptr, 0, nullptr},
    {"open folder = ", &AppSettings::openFolder, nullptr, 0, nullptr},
    {"auto close = 99999999999", &AppSettings::autoClose, nullptr, 2147483647, nullptr},
    // window keys: whole numbers, fractions rounded half to even, spaces around allowed
    {"form top = 12.5", &AppSettings::formTop, nullptr, 12, nullptr},
    {"form top = 13.5 ", &AppSettings::formTop, nullptr, 14, nullptr},
    {"form bottom = -2147483648", &AppSettings::formBottom, nullptr, -2147483648, nullptr},
    // unknown keys are ignored
    {"form width = 5", &AppSettings::formRight, nullptr, 812, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Lines, SettingsLineTest, ::testing::ValuesIn(kLineCases));

TEST_F(SettingsFileTest, ALaterLineOfTheSameKeyWins) {
    // The repeated key differs in letter case and its line ends in a bare line feed, so both must
    // be accepted for 4 to win over 3.
    plant("GMT diff = 3\r\nvlc show = 1\r\ngmt diff = 4\n");
    ASSERT_FALSE(ReadSettings());
    EXPECT_EQ(appSettings().gmtDiff, 4);
    EXPECT_EQ(appSettings().vlcShow, 1);
}

TEST_F(SettingsFileTest, ReadsCodePage932Values) {
    // Three characters of two bytes each in code page 932. Read in another encoding they would
    // give different text.
    plant("default save path = \x95\xdb\x91\xb6\x90\xe6\r\n");
    ASSERT_FALSE(ReadSettings());
    EXPECT_EQ(appSettings().defaultSavePath, "保存先");
}

class BadWindowValueTest
    : public SettingsFileTest,
      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

// The bad line stands between good ones, which shows that reading goes on after the error.
TEST_P(BadWindowValueTest, IsAStartUpErrorButTheRestIsStillRead) {
    const auto& [value, error_text] = GetParam();
    plant(QByteArray("form left = 40\r\nform right = ") + value +
          "\r\nGMT use = 1\r\nform bottom = 650\r\n");
    QString error;
    EXPECT_TRUE(ReadSettings(&error));
    EXPECT_EQ(error, QString::fromUtf8(error_text));
    EXPECT_EQ(appSettings().formRight, 812);
    EXPECT_EQ(appSettings().gmtUse, 1);
    // The failed right edge keeps its default 812, so the width is 812 - 40 = 772. The bottom edge
    // read after it gives 650 - 100 = 550.
    EXPECT_EQ(window.placed, QRect(40, 100, 772, 550));
}

// Window keys are stricter than the others: "12px" is an error here, while "1x" passes as 1 for
// the streaming tool. A well-formed number outside the range of an int gets the overflow text in
// place of the type mismatch.
INSTANTIATE_TEST_SUITE_P(Values, BadWindowValueTest,
                         ::testing::Values(std::pair{"abc", "13 型が一致しません。"},
                                           std::pair{"", "13 型が一致しません。"},
                                           std::pair{"12px", "13 型が一致しません。"},
                                           std::pair{"1.2.3", "13 型が一致しません。"},
                                           std::pair{"nan", "13 型が一致しません。"},
                                           std::pair{"1e", "13 型が一致しません。"},
                                           std::pair{"3000000000", "6 オーバーフローしました。"},
                                           std::pair{"-1e12", "6 オーバーフローしました。"}));

TEST_F(SettingsFileTest, HostileFileContentsAreHarmless) {
    // The length is given because the bytes hold a null, at which a plain C string would end.
    QByteArray bytes("\xff\xfe\x00\x01 = \x81\r\n", 10); // not code page 932 text
    bytes += QByteArray(100000, 'x') + " = 1\r\n";
    bytes += "add date format = " + QByteArray(70000, 'y') + "\r\n";
    bytes += QByteArray("\0\0 = \0\r\n", 9);
    plant(bytes);
    EXPECT_FALSE(ReadSettings());
    // A long value arrives uncut, and the junk around it neither stops the reading nor touches
    // another key.
    EXPECT_EQ(appSettings().addDateFormat.size(), 70000);
    EXPECT_EQ(appSettings().formLeft, 130);
}

TEST_F(SettingsFileTest, AFailedWriteSaysSoAndLeavesNoFile) {
    // A folder cannot be opened for writing as a file, whatever rights the test runs with, so the
    // failure is certain.
    ASSERT_TRUE(QDir(folder.path()).mkdir("Conf.txt")); // a folder where the file belongs
    EXPECT_TRUE(WriteSettings());
    EXPECT_TRUE(QFileInfo(confPath()).isDir());
}

} // namespace
} // namespace quarrix
