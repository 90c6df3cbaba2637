/*
 * These tests pin how paths are resolved, split, created and deleted, and how volume names and
 * mount points are looked up. Each test gets a fresh temporary tree, and its inner folder is set
 * as the program folder, which serves as the base when a call passes none. Path tests then work on
 * real files and links below that tree. Drive tests add a scripted list of mounts, so labels and
 * sizes are the same on every machine. The drive table is cached between calls, so a test that
 * edits the mounts must clear or rebuild it before the change shows.
 */
#include "core/program_folder.h"
#include "files/drive_table.h"
#include "files/file_operations.h"
#include "support/file_bytes.h"
#include "support/scripted_mounts.h"
#include "support/scripted_ports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// A program folder of its own, two levels down, so ".." has somewhere to go.
class FileOperationsTest : public ::testing::Test {
protected:
    // The folders are made before the override is set, so the program folder exists by the time a
    // test resolves against it. A failed assertion here makes googletest skip the test body.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("a/b"));
        program = root.filePath("a/b");
        SetProgramFolderOverride(program);
    }
    // The override outlives the fixture object, while the temporary tree is deleted with it.
    // Without this reset a later test could resolve against a folder that is gone.
    void TearDown() override { SetProgramFolderOverride(QString()); }
    // Joins text only: a trailing slash or a ".." in the argument reaches the tested function
    // unchanged, which several cases rely on.
    QString at(const QString& relative) const { return root.filePath(relative); }

    QTemporaryDir root;
    QString program;
};

struct PathCase {
    const char* path;
    const char* expected; // "@" stands for the temporary root
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PathCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.path;
}

class AbsolutePathTest : public FileOperationsTest,
                         public ::testing::WithParamInterface<PathCase> {};

TEST_P(AbsolutePathTest, ResolvesAgainstTheProgramFolder) {
    const QString expected = QString::fromUtf8(GetParam().expected).replace("@", root.path());
    const QString path = QString::fromUtf8(GetParam().path).replace("@", root.path());
    // An empty base, the program folder and the program folder with a trailing slash must all
    // agree. The last one shows that no second slash is put in: "save" gives "@/a/b/save", not
    // "@/a/b//save".
    EXPECT_EQ(AbsolutePath(path, QString()), expected) << GetParam().path;
    EXPECT_EQ(AbsolutePath(path, program), expected) << GetParam().path;
    EXPECT_EQ(AbsolutePath(path, program + "/"), expected) << GetParam().path;
}

// Only a "../" step makes the result normalised: "save/sub/" keeps its slash, while "../sub/"
// climbs from "@/a/b" to "@/a/sub" and loses it. Climbing past the top stops at "/". An unclosed
// quote yields an empty path, and a web address comes back untouched, quotes included. A colon
// marks a volume only at the end of the first segment, so "a:b" and "dir/a:/b" are still relative.
const PathCase kPathCases[] = {
    {"save", "@/a/b/save"},
    {"save/sub/", "@/a/b/save/sub/"},
    {"./save", "@/a/b/save"},
    {"  \"sub dir/x\"  ", "@/a/b/sub dir/x"},
    {"\"unclosed/x", ""},
    {"\"", ""},
    {"../x", "@/a/x"},
    {"../../x/y.txt", "@/x/y.txt"},
    {"sub/../../x", "@/a/x"},
    {"../sub/", "@/a/sub"},
    {"./../x", "@/a/x"},
    {"/save/x", "/save/x"},
    {"/save/../other/x", "/other/x"},
    {"/../../x", "/x"},
    {"@/a/./b/c", "@/a/./b/c"}, // no "../" step: kept as written
    {"MUSIC:/x", "MUSIC:/x"},
    {"MUSIC:", "MUSIC:"},
    {"a:b", "@/a/b/a:b"},
    {"dir/a:/b", "@/a/b/dir/a:/b"},
    {"http://host/a/../b", "http://host/a/../b"},
    {"\"HTTPS://host/a\"", "\"HTTPS://host/a\""},
    {"httpfile", "@/a/b/httpfile"},
};

INSTANTIATE_TEST_SUITE_P(Paths, AbsolutePathTest, ::testing::ValuesIn(kPathCases));

// The base is returned as given, so "/save/" keeps its slash.
TEST_F(FileOperationsTest, AnEmptyPathIsTheBase) {
    EXPECT_EQ(AbsolutePath("", QString()), program);
    EXPECT_EQ(AbsolutePath("", "/save/"), "/save/");
}

TEST_F(FileOperationsTest, AbsolutePathGluesABaseThatIsNoFolder) {
    // Only an existing folder gets a separator: the base may be the start of a file name.
    EXPECT_EQ(AbsolutePath("x", at("missing")), at("missingx"));
    // With the slash already in the base, plain gluing gives a proper child path even though the
    // folder does not exist.
    EXPECT_EQ(AbsolutePath("x", at("missing/")), at("missing/x"));
}

// The current folder belongs to the whole process, so climbing with ".." must be worked out
// without switching to the base.
TEST_F(FileOperationsTest, AbsolutePathLeavesTheCurrentFolderAlone) {
    const QString before = QDir::currentPath();
    EXPECT_EQ(AbsolutePath("../x", QString()), at("a/x"));
    EXPECT_EQ(QDir::currentPath(), before);
}

// The result is the file's name, or an empty string when there is none, so callers test for
// emptiness.
TEST_F(FileOperationsTest, FileExistsNamesOnlyFilesAtExactlyThatPath) {
    test::plantFile(at("a/song1.mp3"), "x");
    ASSERT_TRUE(QFile::link(at("a/song1.mp3"), at("a/link.mp3")));
    EXPECT_EQ(FileExists(at("a/song1.mp3")), "song1.mp3");
    EXPECT_EQ(FileExists(at("a/link.mp3")), "link.mp3");
    EXPECT_EQ(FileExists(at("a/song?.mp3")), ""); // no wildcards
    EXPECT_EQ(FileExists(at("a/*")), "");
    EXPECT_EQ(FileExists(at("a")), "");
    EXPECT_EQ(FileExists(at("a/")), "");
    EXPECT_EQ(FileExists(at("a/missing.mp3")), "");
    EXPECT_EQ(FileExists(""), "");
    EXPECT_EQ(FileExists(at("a/song1.mp3/x")), "");
}

// A link that leads nowhere still occupies its name and is reported. QFileInfo::exists would
// follow it and say no.
TEST_F(FileOperationsTest, FileExistsCountsALinkUnlessItLeadsToAFolder) {
    ASSERT_TRUE(QFile::link(at("a/gone.mp3"), at("a/dangling.mp3")));
    ASSERT_TRUE(QFile::link(at("a"), at("a/folder.mp3")));
    EXPECT_EQ(FileExists(at("a/dangling.mp3")), "dangling.mp3");
    EXPECT_EQ(FileExists(at("a/folder.mp3")), "");
}

// The cut is purely textual at the last separator, so a slash inside a query counts too:
// "a.php?id=1/2" gives "2". An empty separator splits at "/" here and also brings in a look at the
// disk, by which an existing folder has no file name.
TEST_F(FileOperationsTest, FileNameOfTakesTheLastSegment) {
    EXPECT_EQ(FileNameOf("http://host/dir/file.mp3", "/"), "file.mp3");
    EXPECT_EQ(FileNameOf("http://host/dir/", "/"), "");
    EXPECT_EQ(FileNameOf("http://host/a.php?id=1/2", "/"), "2");
    EXPECT_EQ(FileNameOf("plain.txt", "/"), "plain.txt");
    EXPECT_EQ(FileNameOf("/save/dir/f.wma", ""), "f.wma");
    EXPECT_EQ(FileNameOf("C:\\save\\f.wma", "\\"), "f.wma");
    EXPECT_EQ(FileNameOf("a::b::c", "::"), "c");
    EXPECT_EQ(FileNameOf(at("a/b"), ""), ""); // an existing folder
    EXPECT_EQ(FileNameOf("", ""), "");
}

// An existing folder is its own parent here. Anything else is cut at its last slash, so "/f.mp3"
// is cut at position 0 and leaves nothing, while a name without a slash is only trimmed.
TEST_F(FileOperationsTest, ParentOfCutsTheLastSegmentUnlessItIsAFolder) {
    EXPECT_EQ(ParentOf(at("a/b")), at("a/b"));
    EXPECT_EQ(ParentOf("  \"/save/dir/f.mp3\" "), "/save/dir");
    EXPECT_EQ(ParentOf("/save/dir/"), "/save/dir");
    EXPECT_EQ(ParentOf("/f.mp3"), "");
    EXPECT_EQ(ParentOf(" name "), "name");
    EXPECT_EQ(ParentOf("\"/x/y"), "\"/x"); // an opening quote alone stays
}

TEST_F(FileOperationsTest, ExtensionOfRunsFromTheLastDot) {
    EXPECT_EQ(ExtensionOf("/save/f.MP3"), ".MP3");
    EXPECT_EQ(ExtensionOf("\"f.wma\""), ".wma");
    EXPECT_EQ(ExtensionOf("http://host/a/b.asx"), ".asx");
    EXPECT_EQ(ExtensionOf("http://host/a.php?id=1"), ".php?id=1");
    EXPECT_EQ(ExtensionOf("http://host.com/path"), ".com/path");
    EXPECT_EQ(ExtensionOf("noext"), "");
    EXPECT_EQ(ExtensionOf("trailing."), ".");
}

TEST_F(FileOperationsTest, CreateFolderTreeMakesTheMissingLevels) {
    EXPECT_EQ(CreateFolderTree(at("a/x/y/z")), 0);
    EXPECT_TRUE(QFileInfo(at("a/x/y/z")).isDir());
    EXPECT_EQ(CreateFolderTree(at("a/x/y/z")), 0); // already there
    EXPECT_EQ(CreateFolderTree(at("a/p/q/")), 0);
    EXPECT_TRUE(QFileInfo(at("a/p/q")).isDir());
    EXPECT_EQ(CreateFolderTree(at("a/sp ace/日本語")), 0);
    EXPECT_TRUE(QFileInfo(at("a/sp ace/日本語")).isDir());
}

// New folders are listed parent first, and "a/x" is left out because it was already there. The
// list is added to, not reset: it still holds 2 entries after a call that made nothing.
TEST_F(FileOperationsTest, CreateFolderTreeTellsTheFoldersItMade) {
    ASSERT_EQ(CreateFolderTree(at("a/x")), 0);
    QStringList made;
    EXPECT_EQ(CreateFolderTree(at("a/x/y/z"), &made), 0);
    EXPECT_EQ(made, QStringList({at("a/x/y"), at("a/x/y/z")}));
    EXPECT_EQ(CreateFolderTree(at("a/x/y/z"), &made), 0);
    EXPECT_EQ(made.size(), 2) << "nothing more was made";
    test::plantFile(at("a/file"), "x");
    EXPECT_EQ(CreateFolderTree(at("a/file/sub"), &made), -1);
    EXPECT_EQ(made.size(), 2);
}

TEST_F(FileOperationsTest, CanonicalPathAsFarAsItExistsFollowsLinksOfTheExistingPart) {
    ASSERT_TRUE(QDir().mkpath(at("real/sub")));
    ASSERT_TRUE(QFile::link("real", at("alias")));       // relative to its folder
    ASSERT_TRUE(QFile::link("missing", at("dangling"))); // leads nowhere yet
    test::plantFile(at("real/f.txt"), "x");
    ASSERT_TRUE(QFile::link("f.txt", at("real/f-link.txt")));
    // The temporary folder may itself lie behind a link, so the expected paths start from the
    // canonical form.
    const QString real = QFileInfo(at("real")).canonicalFilePath();
    const struct {
        QString path;
        QString canonical;
    } cases[] = {
        {at("real/sub"), real + "/sub"},
        {at("alias/sub"), real + "/sub"},
        {at("alias/not/yet/made"), real + "/not/yet/made"},
        {at("alias/../alias/./sub/"), real + "/sub"},
        {at("alias/f-link.txt"), real + "/f.txt"},
        {at("real/f.txt/below"), real + "/f.txt/below"},
        {at("dangling/x"), QFileInfo(at("")).canonicalFilePath() + "/dangling/x"},
        {"/", "/"},
        {"/no-such-top-folder-q7/x", "/no-such-top-folder-q7/x"},
    };
    // The existing part is resolved and the rest appended as text: in "alias/not/yet/made" only
    // "alias" exists and becomes "real". A dangling link has no target to resolve to, so its own
    // name stays.
    for (const auto& c : cases)
        EXPECT_EQ(CanonicalPathAsFarAsItExists(c.path), c.canonical) << c.path.toStdString();
}

TEST_F(FileOperationsTest, CreateFolderTreeFailures) {
    test::plantFile(at("a/file"), "x");
    EXPECT_EQ(CreateFolderTree(at("a/file")), -1);       // a file is in the way
    EXPECT_EQ(CreateFolderTree(at("a/file/sub/x")), -1); // ... of a parent
    EXPECT_TRUE(QFileInfo(at("a/file")).isFile());
    // The root fails although it exists, unlike an ordinary folder that is already there.
    EXPECT_EQ(CreateFolderTree("/"), -1);
    EXPECT_EQ(CreateFolderTree(""), -1);
    EXPECT_EQ(CreateFolderTree("relative"), -1);
    EXPECT_EQ(CreateFolderTree("NOSUCHVOLUME:/x"), -1);
    // 300 characters exceed the 255 bytes that common Linux filesystems allow for one name.
    EXPECT_EQ(CreateFolderTree(at("a/") + QString(300, 'n')), -1); // name too long
    EXPECT_EQ(CreateFolderTree("/proc/self/nope"), -1);            // refused by the system
}

TEST_F(FileOperationsTest, DeleteFileWithRetryDeletesAtOnce) {
    test::CountingYield yields;
    test::plantFile(at("a/partial.mp3"), "x");
    EXPECT_TRUE(DeleteFileWithRetry("\"" + at("a/partial.mp3") + "\""));
    EXPECT_FALSE(QFileInfo::exists(at("a/partial.mp3")));
    EXPECT_TRUE(DeleteFileWithRetry(at("a/partial.mp3"))); // nothing left to delete
    EXPECT_TRUE(DeleteFileWithRetry(at("a")));             // folders are not its business
    EXPECT_TRUE(QFileInfo(at("a")).isDir());
    // Neither a deletion that works at once nor a missing file or a folder may cost a waiting
    // round.
    EXPECT_EQ(yields.count, 0);
}

TEST_F(FileOperationsTest, DeleteFileWithRetryGivesUpAfterFiveHundredRounds) {
    test::CountingYield yields;
    // A file nobody may delete, not even root.
    ASSERT_TRUE(QFileInfo("/proc/self/status").isFile());
    EXPECT_FALSE(DeleteFileWithRetry("/proc/self/status"));
    EXPECT_EQ(yields.count, 500);
    // 5000 ms over 500 rounds is 10 ms a round.
    EXPECT_EQ(yields.totalSleepMs, 5000);
}

// Drives as a test describes them.
class DriveTableTest : public FileOperationsTest {
protected:
    // The order matters: tests address "/" as entry 0 and the DVD as entry 3, and "music" must
    // come before "Music" to win a lookup. Sizes all differ, so a number tells which mount was
    // chosen. A size of nullopt stands for a drive that is not ready.
    void SetUp() override {
        FileOperationsTest::SetUp();
        mounts.add("/", "", 1000);
        mounts.add("/media/e", "music", 2048);
        mounts.add("/media/f", "Music", 4096);
        mounts.add("/media/dvd", "", std::nullopt);
        mounts.add("/media/e/inner", "INNER", 512);
    }
    test::ScriptedMounts mounts;
};

TEST_F(DriveTableTest, ResolveVolumeNameFindsTheFirstLabelIgnoringCase) {
    EXPECT_EQ(ResolveVolumeName("MUSIC:/podcast/x.mp3"), "/media/e/podcast/x.mp3");
    EXPECT_EQ(ResolveVolumeName("music:/"), "/media/e/");
    EXPECT_EQ(ResolveVolumeName("inner:/a"), "/media/e/inner/a");
    EXPECT_EQ(ResolveVolumeName("download"), "download");
    EXPECT_EQ(ResolveVolumeName("/media/e/x"), "/media/e/x");
    EXPECT_EQ(ResolveVolumeName("NOPE:/x"), "NOPE:/x");
    EXPECT_EQ(ResolveVolumeName(":/x"), ":/x");
    EXPECT_EQ(ResolveVolumeName("MUSIC:"), "MUSIC:");
    EXPECT_EQ(ResolveVolumeName("MUSIC:x"), "MUSIC:x");
    // The name is the longest text before ":/", so a later ":/" hides the volume.
    EXPECT_EQ(ResolveVolumeName("MUSIC:/a:/b"), "MUSIC:/a:/b");
    // Names are text, not patterns.
    mounts.entries[0].volumeName = "r.*t";
    // The lookups above have already filled the table, so the new label would go unseen without
    // this.
    ClearDriveTable();
    EXPECT_EQ(ResolveVolumeName("r.*t:/x"), "/x");
    // As a pattern "r.*t" would match "root"; compared as text it does not.
    EXPECT_EQ(ResolveVolumeName("root:/x"), "root:/x");
}

TEST_F(DriveTableTest, TheTableIsBuiltOnFirstUseAndRebuiltOnDemand) {
    EXPECT_EQ(driveTable().size(), 5);
    mounts.add("/media/usb", "STICK", 1);
    // The miss itself must not trigger a rebuild, so the name comes back unchanged.
    EXPECT_EQ(ResolveVolumeName("stick:/x"), "stick:/x"); // not rebuilt yet
    BuildDriveTable();
    EXPECT_EQ(ResolveVolumeName("stick:/x"), "/media/usb/x");
    ASSERT_EQ(driveTable().size(), 6);
    EXPECT_EQ(driveTable()[3].letter, "/media/dvd");
    EXPECT_FALSE(driveTable()[3].totalSize.has_value());
    EXPECT_FALSE(driveTable()[3].freeSpace.has_value());
}

// The deepest mount holding the path decides, compared by whole segments: "/media/eve" is not
// under "/media/e" and falls to "/". Unlike ResolveVolumeName, a bare "MUSIC:" or "Music" is
// accepted too. Whatever cannot be placed counts as 0 bytes.
TEST_F(DriveTableTest, FreeSpaceOfAsksTheFilesystemOfTheDrive) {
    EXPECT_EQ(FreeSpaceOf("/media/e"), 2048);
    EXPECT_EQ(FreeSpaceOf("/media/e/not/made/yet"), 2048);
    EXPECT_EQ(FreeSpaceOf("/media/e/inner/x"), 512);
    EXPECT_EQ(FreeSpaceOf("/media/eve"), 1000); // on "/"
    EXPECT_EQ(FreeSpaceOf("MUSIC:/x"), 2048);
    EXPECT_EQ(FreeSpaceOf("MUSIC:"), 2048);
    EXPECT_EQ(FreeSpaceOf("Music"), 2048);
    EXPECT_EQ(FreeSpaceOf("/media/dvd"), 0); // not ready
    EXPECT_EQ(FreeSpaceOf("NOPE:/x"), 0);
    EXPECT_EQ(FreeSpaceOf("relative/x"), 0);
    EXPECT_EQ(FreeSpaceOf(""), 0);
}

TEST_F(DriveTableTest, DriveLetterOfIsTheMountPointHoldingThePath) {
    EXPECT_EQ(DriveLetterOf("/media/e/x/y"), "/media/e");
    EXPECT_EQ(DriveLetterOf("/media/e"), "/media/e");
    EXPECT_EQ(DriveLetterOf("\"/media/e/inner/z\""), "/media/e/inner");
    EXPECT_EQ(DriveLetterOf("/media/eve/x"), "/");
    // The ".." is collapsed before mounts are compared, otherwise "/media/e" would match.
    EXPECT_EQ(DriveLetterOf("/media/e/../f/x"), "/media/f");
    EXPECT_EQ(DriveLetterOf("save"), "/"); // in the program folder
    EXPECT_EQ(DriveLetterOf("MUSIC:/x"), "MUSIC:");
    EXPECT_EQ(DriveLetterOf("\"unclosed"), "");
    // For a volume path the label with its colon is returned, not the mount point, and FreeSpaceOf
    // must accept that form.
    EXPECT_EQ(FreeSpaceOf(DriveLetterOf("MUSIC:/x")), 2048);
}

TEST_F(DriveTableTest, WithoutAnyMountsNothingResolves) {
    mounts.entries.clear();
    // Emptying the entries alone would leave a table built earlier in use.
    ClearDriveTable();
    EXPECT_EQ(DriveLetterOf("/x"), "");
    EXPECT_EQ(FreeSpaceOf("/x"), 0);
    EXPECT_EQ(ResolveVolumeName("MUSIC:/x"), "MUSIC:/x");
}

} // namespace
} // namespace quarrix
