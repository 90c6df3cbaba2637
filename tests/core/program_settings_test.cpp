/*
 * Checks how quarrix.conf is read and written and how a setting is reached by its key. The file
 * tests plant text or change savedProgramSettings, read or write, and then compare the values, the
 * problems reported and the bytes on disk. Saved values and overrides are kept apart:
 * programSettings shows an override on top of the saved value, while writing uses the saved one.
 * This state belongs to the whole process, so the fixture clears it around each test. The last two
 * tests need no file and work on the field list and a local ProgramSettings.
 */
#include "core/program_folder.h"
#include "core/program_settings.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// The whole file as written with the defaults, compared byte for byte. A meaning may span several
// literals here but is one line in the file, since a line ends only at \n. Keys with an empty
// value keep the space after the equals sign. The field list test searches this text too, so a new
// setting needs its meaning and key here, in the place where the writer puts it.
const QByteArray kDefaultFile =
    "# Quarrix settings (UTF-8): one \"key = value\" a line; a key left out keeps its default.\n"
    "# minutes one stream capture may run before it ends and is kept; fractions allowed (0.5 is "
    "30 seconds); 0: no limit\n"
    "capture limit = 0\n"
    "# the proxy of every request (http://host:port, socks5h://host:port); empty: the "
    "environment's http_proxy, https_proxy, all_proxy and no_proxy; direct: none\n"
    "proxy = \n"
    "# a cookies.txt (Netscape format, as browsers export it) whose cookies go with every request; "
    "it is only read; empty: cookies.txt in the program folder when it is there\n"
    "cookies = \n"
    "# 1: sign in with the user and password ~/.netrc names for a host; 0: never\n"
    "netrc = 1\n"
    "# 1: a file or child page names the page it was found on as Referer (never from https to "
    "http); 0: no Referer\n"
    "referer = 1\n"
    "# the User-Agent of every request; empty: Quarrix/VERSION\n"
    "user agent = \n"
    "# milliseconds between two requests to one server, give or take half; 0: no wait\n"
    "server wait = 0\n"
    "# the speed of all transfers together, bytes a second with K or M (500K, 2M); empty: no cap\n"
    "limit rate = \n"
    "# the hours the speed cap holds (08:00-23:00; past midnight too: 22:00-06:00); empty: all "
    "day\n"
    "limit rate hours = \n"
    "# 1: a file whose link names a script (download.php?id=3) is saved under the name its server "
    "gives; 0: the link's name\n"
    "content disposition names = 0\n"
    "# a file each unattended run replaces with its report in JSON (counts per row and in total, "
    "failed addresses, times, exit status); relative: in the program folder; empty: none\n"
    "report = \n"
    "# how many times a file, page or header query that failed in passing (no connection, "
    "time-out, a broken body, HTTP 408, 429, 500, 502, 503, 504) is asked again; 0: never\n"
    "retries = 3\n"
    "# 1: keep archive.sqlite3, a row for each file saved or found there, which skip archived and "
    "an overwrite row's not-modified question use; 0: no archive is made, read or written, so "
    "nothing is skipped as archived and an overwrite fetches in full\n"
    "archive = 1\n"
    "# 1: pass over a file whose address archive.sqlite3 holds, also when it was moved or "
    "deleted; 0: the row alone decides\n"
    "skip archived = 0\n";

class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        SetProgramFolderOverride(folder.path());
        // An override left by other code in this process would hide the values a test reads from
        // its file.
        ClearProgramSettingOverrides();
    }
    void TearDown() override {
        ClearProgramSettingOverrides();
        SetProgramFolderOverride(QString());
        // The read comes last, once the overrides are gone and the folder is put back. Done
        // earlier, it would load the test's own file and leave those values to the next test.
        ReadProgramSettings();
    }
    QString file() const { return folder.filePath("quarrix.conf"); }
    // Each call starts a new list, so what it returns belongs to this read alone.
    QStringList read() {
        QStringList problems;
        ReadProgramSettings(&problems);
        return problems;
    }
    QTemporaryDir folder;
};

TEST_F(ProgramSettingsTest, AFolderWithoutTheFileMeansDefaultsAndStaysWithoutIt) {
    // A value that is not the default, to show that reading without a file resets the settings and
    // does not just leave them alone.
    savedProgramSettings().captureLimitMinutes = 7;
    EXPECT_TRUE(read().isEmpty());
    EXPECT_EQ(programSettings(), ProgramSettings());
    // Success here means there was nothing to write: the values equal what was read, so no file is
    // made.
    ASSERT_TRUE(WriteProgramSettingsIfChanged());
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Unlike the call above, this one writes even when nothing has changed.
    ASSERT_TRUE(WriteProgramSettings());
    EXPECT_EQ(test::fileBytes(file()), kDefaultFile);
    // Whole or not at all: nothing but the file is left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"quarrix.conf"});
}

TEST_F(ProgramSettingsTest, ValuesComeBackAsWrittenAndAnUnchangedFileIsNotRewritten) {
    // Loads the defaults first, so that 0.05 counts as a change and gets written.
    read();
    savedProgramSettings().captureLimitMinutes = 0.05;
    ASSERT_TRUE(WriteProgramSettingsIfChanged());
    EXPECT_TRUE(test::fileBytes(file()).contains("\ncapture limit = 0.05\n"));
    // Never written, so the next read must throw the 9 away and bring back 0.05 from the file.
    savedProgramSettings().captureLimitMinutes = 9;
    EXPECT_TRUE(read().isEmpty());
    EXPECT_EQ(programSettings().captureLimitMinutes, 0.05);

    // A person's own layout and comments stay while nothing changes.
    test::plantFile(file(), "# mine\r\nCapture Limit=90\r\n");
    read();
    ASSERT_TRUE(WriteProgramSettingsIfChanged());
    // The writer's own form has comments, spaces around the equals sign and plain line feeds, so
    // unchanged bytes show that no write took place.
    EXPECT_EQ(test::fileBytes(file()), "# mine\r\nCapture Limit=90\r\n");
    // The key is found despite its capitals and the missing spaces.
    EXPECT_EQ(programSettings().captureLimitMinutes, 90);
}

TEST_F(ProgramSettingsTest, UnknownKeysAreKeptForTheProgramThatKnowsThem) {
    // The last line has leading spaces and a second equals sign in its value, both of which must
    // survive a rewrite.
    test::plantFile(file(),
                    "resume = 5\ncapture limit = 2\n  mirror = http://127.0.0.1:3128/?a=b\n");
    const QStringList problems = read();
    EXPECT_EQ(
        problems,
        (QStringList{
            "quarrix.conf line 1: no setting is called \"resume\"; the line is kept, not used",
            "quarrix.conf line 3: no setting is called \"mirror\"; the line is kept, not used"}));
    EXPECT_EQ(programSettings().captureLimitMinutes, 2);

    // Without a changed value the file would be left as it is, and the rewrite below could not be
    // seen.
    savedProgramSettings().captureLimitMinutes = 3;
    ASSERT_TRUE(WriteProgramSettingsIfChanged());
    const QByteArray bytes = test::fileBytes(file());
    EXPECT_TRUE(bytes.contains("\ncapture limit = 3\n")) << bytes.toStdString();
    // This key was not in the planted file: a rewrite puts in the known settings that were left
    // out, with their defaults.
    EXPECT_TRUE(bytes.contains("\nreport = \n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\nretries = 3\n")) << bytes.toStdString();
    // Unknown lines move behind the last known key, in their old order and character for
    // character.
    EXPECT_TRUE(
        bytes.endsWith("\nskip archived = 0\nresume = 5\n  mirror = http://127.0.0.1:3128/?a=b\n"))
        << bytes.toStdString();
    // The line must not be both kept in its old place and added at the end.
    EXPECT_EQ(bytes.count("resume"), 1);
}

TEST_F(ProgramSettingsTest, ABadValueIsSaidAndKeepsTheDefault) {
    struct Case {
        const char* line;
        double minutes;
        const char* problem; // "" for none
    };
    // A byte order mark before the first key is skipped. Its literal is split because the c of
    // "capture" is a hex digit and would be taken into the escape. An empty value means the
    // default and is no problem, and 1e3 is read as 1000. A number must fill the whole value, so
    // "5 min" and "1,5" are refused, as are nan and inf, which a number parser may accept.
    const Case cases[] = {
        {"capture limit = 2.5", 2.5, ""},
        {"CAPTURE LIMIT=0.05", 0.05, ""},
        {"\xEF\xBB\xBF"
         "capture limit = 4",
         4, ""},
        {"capture limit =", 0, ""},
        {"capture limit = 1e3", 1000, ""},
        {"capture limit = abc", 0,
         "quarrix.conf line 1: capture limit: \"abc\" is not a number from 0 to 1000000, not used"},
        {"capture limit = 5 min", 0,
         "quarrix.conf line 1: capture limit: \"5 min\" is not a number from 0 to 1000000, not "
         "used"},
        {"capture limit = -1", 0,
         "quarrix.conf line 1: capture limit: \"-1\" is not a number from 0 to 1000000, not used"},
        {"capture limit = 1,5", 0,
         "quarrix.conf line 1: capture limit: \"1,5\" is not a number from 0 to 1000000, not used"},
        {"capture limit = nan", 0,
         "quarrix.conf line 1: capture limit: \"nan\" is not a number from 0 to 1000000, not used"},
        {"capture limit = inf", 0,
         "quarrix.conf line 1: capture limit: \"inf\" is not a number from 0 to 1000000, not used"},
        {"capture limit 5", 0, "quarrix.conf line 1: not a \"key = value\" line, not used"},
    };
    for (const Case& c : cases) {
        test::plantFile(file(), QByteArray(c.line) + "\n");
        const QStringList problems = read();
        // Each read starts from the defaults: after the case that gives 1000, "abc" must give 0
        // and not the 1000 of the round before.
        EXPECT_EQ(programSettings().captureLimitMinutes, c.minutes) << c.line;
        EXPECT_EQ(problems, *c.problem ? QStringList{QString::fromUtf8(c.problem)} : QStringList())
            << c.line;
    }
    // The last of two lines wins; a bad one leaves the earlier value.
    test::plantFile(file(), "capture limit = 1\r\ncapture limit = 2\r\ncapture limit = x\r\n");
    // Only the third line is reported; a repeated key is not a problem in itself.
    EXPECT_EQ(read().size(), 1);
    EXPECT_EQ(programSettings().captureLimitMinutes, 2);
}

TEST_F(ProgramSettingsTest, RequestSettingsTakeOnlyTextsTheyCanUse) {
    // The problem holds just the middle of the message; the loop adds the file, the line number
    // and the closing words.
    struct Case {
        const char* line;
        const char* problem; // "" for none
    };
    // Schemes and the K or M of a rate may be in either case, and a rate without a letter is
    // accepted. The second range is joined by a wave dash instead of a hyphen. A range that ends
    // at the minute it starts is refused, unlike one that runs past midnight. The server wait must
    // be whole, though the capture limit may have a fraction.
    const Case cases[] = {
        {"proxy = socks5h://127.0.0.1:1080", ""},
        {"proxy = HTTP://proxy.test:3128/", ""},
        {"proxy = direct", ""},
        {"proxy = proxy.test:3128",
         "proxy: \"proxy.test:3128\" is neither \"direct\" nor an address with its scheme "
         "(http://, socks5h://)"},
        {"proxy = file:///tmp/x",
         "proxy: \"file:///tmp/x\" is neither \"direct\" nor an address with its scheme "
         "(http://, socks5h://)"},
        {"limit rate = 500K", ""},
        {"limit rate = 1.5m", ""},
        {"limit rate = 20000", ""},
        {"limit rate = 5G", "limit rate: \"5G\" is no rate such as 500K or 2M"},
        {"limit rate = -1K", "limit rate: \"-1K\" is no rate such as 500K or 2M"},
        {"limit rate hours = 08:00-23:00", ""},
        {"limit rate hours = 22:00\u301C06:30", ""},
        {"limit rate hours = 8-23",
         "limit rate hours: \"8-23\" is no time range such as 08:00-23:00"},
        {"limit rate hours = 08:00-08:00",
         "limit rate hours: \"08:00-08:00\" is no time range such as 08:00-23:00"},
        {"server wait = 1500", ""},
        {"server wait = 1.5", "server wait: \"1.5\" is not a whole number"},
        {"netrc = maybe", "netrc: \"maybe\" is neither 1 (yes) nor 0 (no)"},
    };
    for (const Case& c : cases) {
        test::plantFile(file(), QByteArray(c.line) + "\n");
        const QStringList problems = read();
        EXPECT_EQ(problems, *c.problem ? QStringList{"quarrix.conf line 1: " +
                                                     QString::fromUtf8(c.problem) + ", not used"}
                                       : QStringList())
            << c.line;
    }
    test::plantFile(file(), "limit rate = 2M\nlimit rate hours = 01:00-02:00\nreferer = 0\n");
    read();
    // The rate and the hours are kept as the text that was typed, not as a number of bytes or
    // minutes.
    EXPECT_EQ(programSettings().rateLimit, "2M");
    EXPECT_EQ(programSettings().rateLimitHours, "01:00-02:00");
    EXPECT_FALSE(programSettings().referer);
    // An override passes the same check as a line of the file, but its message names neither the
    // file nor the key.
    EXPECT_EQ(OverrideProgramSetting("limit rate", "fast"),
              "\"fast\" is no rate such as 500K or 2M");
    EXPECT_EQ(OverrideProgramSetting("proxy", "direct"), "");
    EXPECT_EQ(programSettings().proxy, "direct");
}

TEST_F(ProgramSettingsTest, ASwitchTakesOneAndZeroAndTheirWords) {
    // An empty value gives the default, which is off for this key.
    const std::pair<const char*, bool> cases[] = {
        {"skip archived = 1", true},  {"Skip Archived=yes", true},    {"skip archived = on", true},
        {"skip archived = 0", false}, {"skip archived = off", false}, {"skip archived =", false},
    };
    for (const auto& [line, on] : cases) {
        test::plantFile(file(), QByteArray(line) + "\n");
        EXPECT_TRUE(read().isEmpty()) << line;
        EXPECT_EQ(programSettings().skipArchived, on) << line;
    }
    // Another number is refused and not taken as yes merely because it is not zero.
    test::plantFile(file(), "skip archived = 2\n");
    EXPECT_EQ(read(), QStringList{"quarrix.conf line 1: skip archived: \"2\" is neither 1 (yes) "
                                  "nor 0 (no), not used"});
    EXPECT_FALSE(programSettings().skipArchived);
}

TEST_F(ProgramSettingsTest, AnOverrideHoldsForTheRunAndIsNeverWritten) {
    test::plantFile(file(), "capture limit = 30\n");
    read();
    // An empty answer means that the override was accepted; otherwise the answer is the reason for
    // refusing it.
    EXPECT_EQ(OverrideProgramSetting("capture limit", "0.05"), "");
    EXPECT_EQ(programSettings().captureLimitMinutes, 0.05);
    // The file's value stays beneath the override, which is what lets a later write leave the
    // override out.
    EXPECT_EQ(savedProgramSettings().captureLimitMinutes, 30);
    // Read again (as at start-up, after the command line): the override still wins.
    read();
    EXPECT_EQ(programSettings().captureLimitMinutes, 0.05);

    // A refused override leaves the earlier one in force, which the check of 0.05 below confirms.
    EXPECT_EQ(OverrideProgramSetting("capture limit", "soon"),
              "\"soon\" is not a number from 0 to 1000000");
    EXPECT_EQ(OverrideProgramSetting("capture limits", "1"),
              "no setting is called \"capture limits\"");
    EXPECT_EQ(programSettings().captureLimitMinutes, 0.05);

    // The saved value changes while the override is still 0.05, so the file shows which of the two
    // is written.
    savedProgramSettings().captureLimitMinutes = 31;
    ASSERT_TRUE(WriteProgramSettingsIfChanged());
    EXPECT_TRUE(test::fileBytes(file()).contains("\ncapture limit = 31\n"));
    ClearProgramSettingOverrides();
    // With the override gone the saved value shows through again, without another read.
    EXPECT_EQ(programSettings().captureLimitMinutes, 31);
}

} // namespace
} // namespace quarrix

namespace quarrix {
namespace {

TEST(ProgramSettingFieldsTest, ListEveryKeyInFileOrderWithItsKindAndMeaning) {
    const QList<ProgramSettingField> fields = ProgramSettingFields();
    // Fatal, because taking the first key of an empty list further down is not allowed.
    ASSERT_FALSE(fields.isEmpty());
    // The file written with the defaults holds the same keys in the same order.
    QStringList keys;
    for (const ProgramSettingField& field : fields) {
        keys.append(field.key);
        EXPECT_FALSE(field.meaning.isEmpty()) << field.key.toStdString();
        // The meaning must stand directly above its key as one comment line, so a line break
        // inside a meaning would fail here.
        EXPECT_TRUE(kDefaultFile.contains("# " + field.meaning.toUtf8() + "\n" +
                                          field.key.toUtf8() + " = "))
            << field.key.toStdString();
    }
    EXPECT_EQ(keys.first(), QStringLiteral("capture limit"));
    EXPECT_TRUE(keys.contains(QStringLiteral("report")));
    // Looks a kind up by key, so these checks do not depend on a field's position in the list.
    const auto kindOf = [&](const char* key) {
        for (const ProgramSettingField& field : fields)
            if (field.key == QLatin1String(key))
                return field.kind;
        // Marks the test as failed before a kind is returned. Without it, a missing "report" would
        // pass unnoticed, since the fallback is the very kind expected for that key.
        ADD_FAILURE() << key;
        return ProgramSettingKind::Text;
    };
    EXPECT_EQ(kindOf("capture limit"), ProgramSettingKind::Number);
    EXPECT_EQ(kindOf("report"), ProgramSettingKind::Text);
}

TEST(ProgramSettingFieldsTest, ValuesGoInAndOutAsTheFileHasThemAndBadOnesAreRefused) {
    // A local value: these calls work on the settings handed to them, so no fixture or file is
    // needed.
    ProgramSettings settings;
    EXPECT_EQ(ProgramSettingText(settings, QStringLiteral("capture limit")), QStringLiteral("0"));
    // Spaces around the value are dropped: " 2.5 " is stored as 2.5 and read back as "2.5".
    EXPECT_EQ(SetProgramSetting(settings, QStringLiteral("capture limit"), QStringLiteral(" 2.5 ")),
              QString());
    EXPECT_EQ(settings.captureLimitMinutes, 2.5);
    EXPECT_EQ(ProgramSettingText(settings, QStringLiteral("Capture Limit")), QStringLiteral("2.5"));
    EXPECT_EQ(SetProgramSetting(settings, QStringLiteral("capture limit"), QStringLiteral("-1")),
              QStringLiteral("\"-1\" is not a number from 0 to 1000000"));
    // The refused -1 has not touched the value set before.
    EXPECT_EQ(settings.captureLimitMinutes, 2.5);
    EXPECT_EQ(SetProgramSetting(settings, QStringLiteral("report"), QStringLiteral("r.json")),
              QString());
    EXPECT_EQ(settings.reportFile, QStringLiteral("r.json"));
    EXPECT_FALSE(
        SetProgramSetting(settings, QStringLiteral("nothing"), QStringLiteral("1")).isEmpty());
    // Asking for an unknown key gives an empty text and no error, the same as a known key whose
    // value is empty; only setting it tells the two apart.
    EXPECT_EQ(ProgramSettingText(settings, QStringLiteral("nothing")), QString());
}

} // namespace
} // namespace quarrix
