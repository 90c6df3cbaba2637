/*
 * Checks how programs are looked up in desktop entries and how the Exec value of an entry becomes
 * a program and its arguments. The fixture builds a throwaway tree of data folders and programs
 * and points XDG_DATA_HOME, XDG_DATA_DIRS and PATH at it, so the machine's own entries stay out of
 * the results. Tests that look something up plant their programs and entries first and then query.
 */
#include "platform/desktop_entries.h"

#include "support/qt_printers.h"
#include "support/scoped_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

class DesktopEntriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("XDG_DATA_HOME", dir.filePath("home").toLocal8Bit());
        env.set("XDG_DATA_DIRS", (dir.filePath("sys1") + ":" + dir.filePath("sys2")).toLocal8Bit());
        env.set("PATH", dir.filePath("bin").toLocal8Bit());
    }

    QString program(const QString& relative) {
        const QString path = dir.filePath(relative);
        write(path, "#!/bin/sh\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // The lines follow a default Type=Application, so an entry that passes its own Type has two,
    // as the Link case does.
    void entry(const QString& dataFolder, const QString& relative, const QString& lines) {
        write(dir.filePath(dataFolder + "/applications/" + relative),
              "[Desktop Entry]\nType=Application\n" + lines.toUtf8());
    }

    // ASSERT_TRUE needs a function returning void, and on failure it leaves this function but not
    // the test that called it.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir dir;
    test::ScopedEnv env;
};

TEST_F(DesktopEntriesTest, InstalledProgramsAreFoundByTheBeginningOfTheirName) {
    const QString vlc = program("opt/Video LAN/vlc");
    program("bin/getasf");
    // The path has a blank and Exec does not quote it, so splitting Exec would end the first word
    // at Video. TryExec holds the whole path.
    entry("sys2", "org.videolan.vlc.desktop",
          "Name=VLC media player 3.0.18\nName[ja]=VLC メディアプレイヤー\nTryExec=" + vlc +
              "\nExec=" + vlc + " --started-from-file %U\n");
    entry("sys1", "getasf.desktop", "Name=GetASFStream\nExec=getasf %f\n");

    // The names wanted are separated by commas and matched from their start without regard to
    // case, so the version number after the name does not matter.
    const std::optional<InstalledProgram> found =
        FindInstalledProgram("vlc MEDIA player,VideoLAN VLC");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayName, "VLC media player 3.0.18");
    EXPECT_EQ(found->program, vlc);
    EXPECT_EQ(found->folder, dir.filePath("opt/Video LAN"));
    // The quotes appear because of the blank in the path; the getasf path below comes back bare.
    EXPECT_EQ(FindUninstallString("VideoLAN VLC,VLC media player"), "\"" + vlc + "\"");

    EXPECT_EQ(FindUninstallString("GetASFStream"), dir.filePath("bin/getasf"));
    EXPECT_EQ(FindUninstallString("Something else"), "");
    EXPECT_EQ(FindUninstallString(""), "");
}

TEST_F(DesktopEntriesTest, EntriesThatAreNotInstalledOrHiddenDoNotCount) {
    const QString real = program("bin/player-real");
    // The user's hidden copy hides the system's entry of the same id, vendor folder or not.
    entry("home", "vendor-hidden.desktop", "Name=Player Hidden\nHidden=true\n");
    // The folder joins the id with a hyphen, so this is vendor-hidden.desktop, the id hidden
    // above.
    entry("sys1", "vendor/hidden.desktop", "Name=Player Hidden\nExec=" + real + "\n");
    entry("sys1", "a-missing.desktop",
          "Name=Player Missing\nTryExec=no-such-program\nExec=" + real + "\n");
    entry("sys1", "b-link.desktop", "Name=Player Link\nType=Link\nExec=" + real + "\n");
    entry("sys2", "c-real.desktop", "Name=Player Real\nExec=player-real\n");

    const std::optional<InstalledProgram> found = FindInstalledProgram("Player");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->displayName, "Player Real");
    EXPECT_EQ(found->program, real);

    EXPECT_FALSE(FindDesktopEntry("vendor-hidden.desktop"));
    ASSERT_TRUE(FindDesktopEntry("c-real.desktop"));
}

TEST_F(DesktopEntriesTest, ApplicationFoldersFollowTheDataFolders) {
    // The folders are listed in order of precedence, though none of them has been created in this
    // test.
    EXPECT_EQ(ApplicationFolders(),
              (QStringList{dir.filePath("home/applications"), dir.filePath("sys1/applications"),
                           dir.filePath("sys2/applications")}));
}

TEST(DesktopEntryExecTest, ExecValuesSplitIntoWords) {
    struct Case {
        const char* value;
        QStringList words;
    };
    // Two layers of escapes are undone in turn. The value "say \\"hi\\"" first becomes "say
    // \"hi\"" and then the word say "hi". In the same way \s turns into a blank before the
    // splitting, so a\sb gives two words.
    const Case cases[] = {
        {"prog --a %f", {"prog", "--a", "%f"}},
        {"\"/opt/my app/prog\"  \"two words\" %U", {"/opt/my app/prog", "two words", "%U"}},
        {"prog \"say \\\\\"hi\\\\\"\"", {"prog", "say \"hi\""}},
        {"prog \"cost \\\\$5 \\\\`x\\\\`\"", {"prog", "cost $5 `x`"}},
        {"prog a\\sb", {"prog", "a", "b"}},
        {"prog \"\"", {"prog", ""}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitExecValue(QString::fromUtf8(c.value)), c.words) << c.value;
}

TEST(DesktopEntryExecTest, FieldCodesTakeTheTarget) {
    DesktopEntry entry;
    entry.name = "Viewer";
    entry.icon = "viewer-icon";
    entry.file = "/apps/viewer.desktop";
    struct Case {
        QStringList exec;
        QStringList arguments;
    };
    const QString target = "/save/a b.txt";
    // The first word, the program, is left out of the arguments. With no field code the target is
    // added at the end; %i grows into two arguments, %d disappears and %% becomes one percent
    // sign.
    const Case cases[] = {
        {{"viewer", "%f"}, {target}},
        {{"viewer", "--new", "%U"}, {"--new", target}},
        {{"viewer"}, {target}},
        {{"viewer", "--file=%u"}, {"--file=" + target}},
        {{"viewer", "%1"}, {target}},
        {{"viewer", "%i", "%c", "%k", "100%%", "%d", "%F"},
         {"--icon", "viewer-icon", "Viewer", "/apps/viewer.desktop", "100%", target}},
    };
    for (const Case& c : cases) {
        entry.exec = c.exec;
        EXPECT_EQ(ExecArgumentsFor(entry, target), c.arguments) << c.exec.join(' ').toStdString();
    }
}

TEST_F(DesktopEntriesTest, TheProgramOfAnApplicationIsItsFirstWord) {
    const QString viewer = program("bin/viewer");
    struct Case {
        QStringList exec;
        QString program;
    };
    // A word found through PATH becomes its full path, one that is not found stays as written, and
    // a field code in first place gives an empty program.
    const Case cases[] = {
        {{"viewer", "%f"}, viewer},
        {{viewer, "--new", "%U"}, viewer},
        {{"not-installed", "%f"}, "not-installed"},
        // The document runs itself.
        {{"%1"}, ""},
        {{"%f"}, ""},
        {{"%U", "--flag"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        DesktopEntry entry;
        entry.exec = c.exec;
        EXPECT_EQ(ProgramOfApplication(entry), c.program) << c.exec.join(' ').toStdString();
    }
}

} // namespace
} // namespace quarrix
