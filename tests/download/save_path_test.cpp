/*
 * Checks with fixed examples how a file row becomes an address, and how that address becomes a
 * folder and a file name on disk. The address is taken from the row's fields first; its folders
 * are then laid out below the save folder, and its last part gives the name. Further tests cover
 * the date prefix, the marks written into rows, names sent by a server, script links and the
 * program's own files. The program folder is a setting shared by the whole process, so tests that
 * replace it set it back to empty when they end.
 */
#include "core/program_folder.h"
#include "crawl/file_list_row.h"
#include "download/save_path.h"
#include "download/site_download.h"
#include "support/file_rows.h"
#include "support/readable_values.h"
#include "support/scripted_mounts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using test::PrintTo;

struct FileUrlCase {
    const char* name;
    // The order matters, as the test picks the fields by index and puts them into different places
    // of the row: 0 is the link, 1 the base, 2 the absolute address.
    QStringList fields; // link, base, absolute
    QString rootUrl;
    QString expected;
};

class FileUrlTest : public ::testing::TestWithParam<FileUrlCase> {};

// An absolute address counts when it lies below the row's base. Otherwise the link decides: a full
// link stands as it is, and a relative one is resolved against the base, or against the root
// address when the base is empty.
TEST_P(FileUrlTest, TrustsTheAbsoluteAddressOnlyBelowTheBase) {
    const FileUrlCase& c = GetParam();
    const FileListRow row =
        CrawlFileRow("-", kNoFileSize, c.fields[0], c.fields[1], "", c.fields[2]);
    EXPECT_EQ(FileUrlOf(row, c.rootUrl), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FileUrlTest,
                         ::testing::Values(FileUrlCase{"AbsoluteBelowBase",
                                                       {"b.mp3", "http://h/a", "http://h/a/b.mp3"},
                                                       "http://r/",
                                                       "http://h/a/b.mp3"},
                                           FileUrlCase{"AbsoluteElsewhereFallsBackToTheLink",
                                                       {"http://cdn/x.mp3", "http://h/a",
                                                        "http://other/x.mp3"},
                                                       "http://r/",
                                                       "http://cdn/x.mp3"},
                                           FileUrlCase{"RelativeLinkAgainstTheBase",
                                                       {"sub/c.mp3", "http://h/a", ""},
                                                       "http://r/",
                                                       "http://h/a/sub/c.mp3"},
                                           FileUrlCase{"RelativeLinkWithoutBaseAgainstTheRoot",
                                                       {"c.mp3", "", ""},
                                                       "http://r/top/",
                                                       "http://r/top/c.mp3"},
                                           FileUrlCase{"StreamSchemeInAnyCase",
                                                       {"MMS://s/x.wmv", "", ""},
                                                       "http://r/",
                                                       "MMS://s/x.wmv"},
                                           FileUrlCase{"AbsoluteElsewhereWithRelativeLink",
                                                       {"x.mp3", "http://h/a", "http://evil/x.mp3"},
                                                       "http://r/",
                                                       "http://h/a/x.mp3"}),
                         test::CaseName());

// These rows carry an address but no base, so the rule about lying below the base must not turn
// them away.
TEST(FileUrlTest, DateFormatRowsGiveTheirAddress) {
    EXPECT_EQ(FileUrlOf(AddressOnlyRow("http://h/d/20111031.mp3"), "http://h/"),
              "http://h/d/20111031.mp3");
    // A format that gave no address names no file, not the root page.
    EXPECT_EQ(FileUrlOf(AddressOnlyRow(""), "http://h/"), "");
}

// The tree flag chooses between keeping the address's folders and saving straight into savePath.
// An empty rootBase leaves the layout to be measured from the root page.
struct SaveFolderCase {
    const char* name;
    QString url;
    QString savePath;
    bool tree;
    QString rootBase;
    QString expected; // "{p}" stands for the program folder
};

// Relative and empty save paths are resolved from the program folder, and a volume name from the
// list of mounts, so both are replaced here to keep the results independent of the machine.
class SaveFolderOfTest : public ::testing::TestWithParam<SaveFolderCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid());
        SetProgramFolderOverride(program.path());
        mounts.add("/media/stick", "MUSIC", 1000);
    }
    void TearDown() override { SetProgramFolderOverride(QString()); }
    QTemporaryDir program;
    test::ScriptedMounts mounts;
};

const QString kRoot = QStringLiteral("http://h.example/a/index.html");

TEST_P(SaveFolderOfTest, KeepsTheLayoutBelowTheRootAndNeverLeavesTheSaveFolder) {
    const SaveFolderCase& c = GetParam();
    QString expected = c.expected;
    // The cases are created before the temporary program folder exists, so its path can be filled
    // in only here.
    expected.replace("{p}", program.path());
    EXPECT_EQ(SaveFolderOf(c.url, c.savePath, c.tree, c.rootBase, kRoot), expected);
}

// Three rules meet in these cases. Folders below the root are kept: "/a/b/c.mp3" goes to
// "/save/b". An address with another host or scheme goes below "zz-External" and its host. Steps
// are dropped from what is left, so "/a/../../../etc/c.mp3" ends in "/save/etc". Backslashes and
// colons become underscores within one folder name, while escapes such as "%2e%2e" stay as written
// and are not decoded into steps. The volume "music:" matches the label "MUSIC" whatever the case.
INSTANTIATE_TEST_SUITE_P(
    Folders, SaveFolderOfTest,
    ::testing::Values(
        SaveFolderCase{"BelowTheRoot", "http://h.example/a/b/c.mp3", "/save", true, "", "/save/b"},
        SaveFolderCase{"DeepBelowTheRoot", "http://h.example/a/b/c/d.mp3", "/save/", true, "",
                       "/save/b/c"},
        SaveFolderCase{"TheRootsOwnFolderIsTheSaveFolder", "http://h.example/a/c.mp3", "/save",
                       true, "", "/save"},
        SaveFolderCase{"ElsewhereGoesBelowExternal", "http://cdn.example/x/y.mp3", "/save", true,
                       "", "/save/zz-External/cdn.example/x"},
        SaveFolderCase{"AHostsTopFolder", "http://cdn.example/y.mp3", "/save", true, "",
                       "/save/zz-External/cdn.example"},
        SaveFolderCase{"AnotherSchemeIsElsewhere", "mms://h.example/a/s.wmv", "/save", true, "",
                       "/save/zz-External/h.example/a"},
        SaveFolderCase{"TheRootBaseComesFirst", "http://h.example/a/b/c/f.mp3", "/save", true,
                       "http://h.example/a/b/index.html", "/save/c"},
        SaveFolderCase{"StepsOutBelowTheRootAreDropped", "http://h.example/a/../../../etc/c.mp3",
                       "/save", true, "", "/save/etc"},
        SaveFolderCase{"StepsOutInAHostAreDropped", "http://../../x/./y/z.mp3", "/save", true, "",
                       "/save/zz-External/x/y"},
        SaveFolderCase{"OnlyStepsOutLeaveExternal", "http://../../f.mp3", "/save", true, "",
                       "/save/zz-External"},
        SaveFolderCase{"ASegmentLikeADriveStaysBelow", "http://h.example/a/c:/d/f.mp3", "/save",
                       true, "", "/save/c_/d"},
        SaveFolderCase{"ASchemeInAFolderIsNoDrive", "http://h.example/a/://x/c.mp3", "/save", true,
                       "", "/save/_/x"},
        SaveFolderCase{"ADriveAfterAnEmptySegmentIsNoDrive", "http://h.example/a/x/:/y/c.mp3",
                       "/save", true, "", "/save/x/_/y"},
        SaveFolderCase{"BackslashesAreNoSeparators", "http://h.example/a/b\\..\\..\\..\\x/c.mp3",
                       "/save", true, "", "/save/b_.._.._.._x"},
        SaveFolderCase{"ALeadingDoubleBackslashIsNoServer", "http://h.example/a/\\\\srv\\s/c.mp3",
                       "/save", true, "", "/save/__srv_s"},
        SaveFolderCase{"AStepOutWithBlanksIsDropped", "http://h.example/a/.. /up.mp3", "/save",
                       true, "", "/save"},
        SaveFolderCase{"StepsOutWithBlanksAnywhereAreDropped",
                       "http://h.example/a/b/ ../\t.\t/c/up.mp3", "/save", true, "", "/save/b/c"},
        SaveFolderCase{"EscapedStepsAreNamesAsWritten", "http://h.example/a/%2e%2e%2f%5c/c.mp3",
                       "/save", true, "", "/save/%2e%2e%2f%5c"},
        SaveFolderCase{"ExternalHostWithBackslashes", "http://x\\..\\..\\y/c.mp3", "/save", true,
                       "", "/save/zz-External/x_.._.._y"},
        SaveFolderCase{"EmptySegmentsAreDropped", "http://h.example/a//b//f.mp3", "/save", true, "",
                       "/save/b"},
        SaveFolderCase{"WithoutTreeTheSaveFolderAlone", "http://h.example/a/b/c.mp3", "/save",
                       false, "", "/save"},
        SaveFolderCase{"RelativeSavePath", "http://h.example/a/b/c.mp3", "music", true, "",
                       "{p}/music/b"},
        SaveFolderCase{"EmptySavePathIsTheProgramFolder", "http://h.example/a/b/c.mp3", "", true,
                       "", "{p}/b"},
        SaveFolderCase{"EmptySavePathAndADriveLikeSegment", "http://h.example/a/c:/f.mp3", "", true,
                       "", "{p}/c_"},
        SaveFolderCase{"VolumeName", "http://h.example/a/b/c.mp3", "music:/podcast", true, "",
                       "/media/stick/podcast/b"}),
    test::CaseName());

// An empty result means that there is no file to save, and callers have to look for it. It comes
// from an address that ends in a slash and from a last part that is a step, also with a blank
// after it. The query stays in the name, so "get.php?f=1" is one name.
TEST(SaveFileNameTest, NamesThatNameNoFileGiveNothing) {
    EXPECT_EQ(SaveFileNameOf("http://h/a/x.mp3"), "x.mp3");
    EXPECT_EQ(SaveFileNameOf("http://h/a/get.php?f=1"), "get.php?f=1");
    EXPECT_EQ(SaveFileNameOf("http://h/a/"), "");
    EXPECT_EQ(SaveFileNameOf("http://h/a/.."), "");
    EXPECT_EQ(SaveFileNameOf("http://h/a/."), "");
    EXPECT_EQ(SaveFileNameOf("http://h/a/.. "), "");
    // Only the slash separates here. The backslashes turn into underscores, which makes the whole
    // text one name with no step in it.
    EXPECT_EQ(SaveFileNameOf("http://h/a/..\\..\\x.mp3"), ".._.._x.mp3");
    EXPECT_EQ(SaveFileNameOf("http://h/a/b:c.mp3"), "b:c.mp3");
}

// The letters of the picture are replaced by parts of the time and the rest is copied:
// "yyyymmddhh_" with 2011/11/01 13:05:00 gives "2011110113_", the minutes being left out. A time
// of "-" or an empty one comes back unchanged, so a caller must not take "-" for a prefix.
TEST(DatePrefixTest, FormatsTheModifiedTime) {
    EXPECT_EQ(DatePrefix("2011/10/31 22:00:00", "yyyymmdd_"), "20111031_");
    EXPECT_EQ(DatePrefix("2011/11/01 13:05:00", "yyyymmddhh_"), "2011110113_");
    EXPECT_EQ(DatePrefix("-", "yyyymmdd_"), "-");
    EXPECT_EQ(DatePrefix("", "yyyymmdd_"), "");
}

// A row's text is its fields in order with a TAB between them. Marking replaces the first field
// and closes the last one with a TAB; a failure row instead stops after the base, so the page and
// the absolute address are gone.
TEST(FileRowMarkTest, MarksEndEveryFieldWithATabAndFailuresDropTheAddresses) {
    const FileListRow row = CrawlFileRow("2011/10/31 22:00:00", "    12", "l.mp3", "http://h/a",
                                         "http://h/a/p.html", "http://h/a/l.mp3");
    const FileListRow marked = MarkFileRow(row, "o");
    EXPECT_EQ(marked.text(),
              "o\t2011/10/31 22:00:00\t    12\tl.mp3\thttp://h/a\thttp://h/a/p.html\t"
              "http://h/a/l.mp3\t");
    // Marked again, as a second download of the list does: still one TAB at the end.
    EXPECT_EQ(MarkFileRow(marked, "-").text(), "-" + marked.text().mid(1));
    // An address-only row has its address in the link and page fields. Its other fields are empty
    // but keep their TABs, so the positions still fit.
    EXPECT_EQ(MarkFileRow(AddressOnlyRow("http://h/x.mp3"), "o").text(),
              "o\t\t\thttp://h/x.mp3\t\thttp://h/x.mp3\t\t");
    EXPECT_EQ(FailedDownloadRow(marked).text(),
              "x\t2011/10/31 22:00:00\t    12\tl.mp3\thttp://h/a");
}

// A name that comes from a server may hold a path, so the part after the last slash or backslash
// is what counts. Control characters are removed, while the seven characters ?*:<>|" each become
// an underscore. If the last part is empty or a step, the result is empty.
TEST(SavePathTest, AServersNameKeepsOnlyASafeLastPart) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("song.mp3"), QStringLiteral("song.mp3")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("passwd")},
        {QStringLiteral("..\\..\\boot.ini"), QStringLiteral("boot.ini")},
        {QStringLiteral("dir/"), QString()},
        {QStringLiteral(".."), QString()},
        {QStringLiteral(" . "), QString()},
        {QStringLiteral("a\nb\r\tc\x7f\u0085.mp3"), QStringLiteral("abc.mp3")},
        {QStringLiteral("what?*:<>|\".mp3"), QStringLiteral("what_______.mp3")},
        {QStringLiteral("\u66f2 \u4e00.mp3"), QStringLiteral("\u66f2 \u4e00.mp3")},
        {QString(), QString()},
    };
    for (const auto& [name, safe] : cases)
        EXPECT_EQ(SafeServerFileName(name), safe) << name.toStdString();
}

// The ending of the path's last part decides, in any case. A script name in the query or as a
// folder does not count: "song.mp3?from=a.php" is a file link, and "/php/" names no script.
TEST(SavePathTest, ScriptLinksAreToldFromFileLinks) {
    const std::pair<const char*, bool> cases[] = {
        {"http://h/download.php?id=3", true},
        {"http://h/get.cgi", true},
        {"http://h/a/file.ASPX?x=/y.mp3", true},
        {"http://h/song.mp3?from=a.php", false},
        {"http://h/song.mp3", false},
        {"http://h/php/", false},
    };
    for (const auto& [url, script] : cases)
        EXPECT_EQ(NamesScript(QString::fromLatin1(url)), script) << url;
}

TEST(SavePathTest, TheProgramsOwnFilesAreNoPlaceToSave) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString program = home.filePath("program");
    ASSERT_TRUE(QDir().mkpath(program + "/sub"));
    ASSERT_TRUE(QDir().mkpath(home.filePath("other")));
    // A save folder that leads into the program folder through a link is the program folder.
    ASSERT_TRUE(QFile::link(program, home.filePath("linked")));
    SetProgramFolderOverride(program);
    // None of these files is created, so the answer has to come from the path. Steps and links in
    // the folder part are followed first. The name must then match whole, as "Conf.txt.mp3" shows,
    // but "LOG.TXT" matches too. The folder must be the program folder itself: the same name in
    // "sub" or "other" is free.
    const std::pair<QString, bool> cases[] = {
        {program + "/Conf.txt", true},
        {program + "/quarrix.conf", true},
        {program + "/log.txt", true},
        {program + "/LOG.TXT", true},
        {program + "/reglist.txt", true},
        {program + "/cookies.txt", true},
        {program + "/StreamGet.ini", true},
        {program + "/archive.sqlite3", true},
        {program + "/archive.sqlite3-wal", true},
        {program + "/archive.sqlite3-shm", true},
        {program + "/archive.sqlite3-journal", true},
        {program + "/nightly.dat", true},
        {program + "/sub/../Conf.txt", true},
        {home.filePath("linked") + "/archive.sqlite3", true},
        {program + "/a.mp3", false},
        {program + "/Conf.txt.mp3", false},
        {program + "/sub/Conf.txt", false},
        {program + "/sub/list.dat", false},
        {home.filePath("other") + "/Conf.txt", false},
    };
    for (const auto& [path, own] : cases) {
        EXPECT_EQ(IsProgramFile(path), own) << path.toStdString();
        // The save folder given here holds all the paths of the list, so the rule on the program's
        // own files is the one reason left for a refusal.
        EXPECT_EQ(MaySaveFileAt(path, home.path()), !own) << path.toStdString();
    }
    // Outside the save folder stays refused whatever the name.
    EXPECT_FALSE(MaySaveFileAt(home.filePath("other") + "/a.mp3", program));
    // There is no fixture to do this, and the folder is deleted when the test ends, so a later
    // test would otherwise work with a path that is gone.
    SetProgramFolderOverride(QString());
}

} // namespace
} // namespace quarrix
