/*
 * Checks which folder the program uses for its data when several rules apply. A hold keeps the
 * folder it found; otherwise the override wins, then an executable folder with Conf.txt, and last
 * the Quarrix folder under XDG_DATA_HOME. The variable and the override belong to the whole
 * process, so the tests put back what they set.
 */
#include "core/program_folder.h"

#include "support/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Points XDG_DATA_HOME somewhere for one test and puts the old value back.
class DataHome {
public:
    explicit DataHome(const QString& folder)
        : hadOld_(qEnvironmentVariableIsSet("XDG_DATA_HOME")), old_(qgetenv("XDG_DATA_HOME")) {
        // The members are initialised before this body runs, so the old value is read before it is
        // overwritten.
        qputenv("XDG_DATA_HOME", folder.toLocal8Bit());
    }
    ~DataHome() {
        if (hadOld_)
            qputenv("XDG_DATA_HOME", old_);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    // Tells an unset variable from an empty one, since qgetenv returns an empty array for both.
    bool hadOld_;
    QByteArray old_;
};

TEST(ProgramFolderTest, LivesInTheDataFolderThatXdgDataHomeNames) {
    QTemporaryDir home;
    DataHome dataHome(home.path() + "/share/");
    const QString expected = home.path() + "/share/Quarrix";
    EXPECT_EQ(ProgramFolder(), expected);
    // Asking for the folder also creates it, here together with its missing parent, share.
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // An executable folder without Conf.txt does not count.
    QTemporaryDir executable;
    EXPECT_EQ(ProgramFolderFor(executable.path()), expected);
}

TEST(ProgramFolderTest, AnExecutableFolderWithConfTxtIsPortable) {
    QTemporaryDir home;
    DataHome dataHome(home.path());
    QTemporaryDir executable;
    // An empty file is enough: its presence decides, not its content.
    test::plantFile(executable.filePath("Conf.txt"), "");
    EXPECT_EQ(ProgramFolderFor(executable.path() + "/"), executable.path());
    // A folder of that name is not a settings file.
    QTemporaryDir other;
    ASSERT_TRUE(QDir(other.path()).mkdir("Conf.txt"));
    EXPECT_EQ(ProgramFolderFor(other.path()), home.path() + "/Quarrix");
}

TEST(ProgramFolderTest, TheOverrideWinsUntilCleared) {
    QTemporaryDir home;
    DataHome dataHome(home.path());
    QTemporaryDir executable;
    test::plantFile(executable.filePath("Conf.txt"), "");
    QTemporaryDir own;
    SetProgramFolderOverride(own.path() + "/nested/folder/");
    EXPECT_EQ(ProgramFolder(), own.path() + "/nested/folder");
    EXPECT_EQ(ProgramFolderFor(executable.path()), own.path() + "/nested/folder");
    EXPECT_TRUE(QFileInfo(own.path() + "/nested/folder").isDir());
    // An empty override means none. Left set, it would send later tests to a folder that is
    // deleted with this one.
    SetProgramFolderOverride(QString());
    EXPECT_EQ(ProgramFolder(), home.path() + "/Quarrix");
}

TEST(ProgramFolderTest, AHoldKeepsTheFolderItFoundUntilTheOutermostEnds) {
    QTemporaryDir first;
    QTemporaryDir second;
    SetProgramFolderOverride(first.path());
    {
        const ProgramFolderHold outer;
        // The new override is stored during the hold but takes effect only when outer ends.
        SetProgramFolderOverride(second.path());
        {
            // Takes over the folder already held, not the newer override, and its end does not
            // release the outer hold.
            const ProgramFolderHold inner;
            EXPECT_EQ(ProgramFolder(), first.path());
        }
        EXPECT_EQ(ProgramFolder(), first.path());
    }
    EXPECT_EQ(ProgramFolder(), second.path());
    SetProgramFolderOverride(QString());
}

} // namespace
} // namespace quarrix
