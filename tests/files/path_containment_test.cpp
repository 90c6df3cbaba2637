/*
 * Checks path resolution and folder containment against a real temporary tree with symbolic links
 * in it. The fixture builds the tree afresh for each test, and at() turns names relative to it
 * into absolute paths, for inputs and expected results alike. One test pins the resolved path, the
 * other the yes or no answer drawn for a path and a folder.
 */
#include "files/file_operations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// A save folder with the links a user, or someone before the program, may have left in it.
class PathContainmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("save/in"));
        ASSERT_TRUE(QDir(root.path()).mkpath("elsewhere"));
        // Shares its first letters with "save", so a bare string prefix check would wrongly accept
        // save2/x.
        ASSERT_TRUE(QDir(root.path()).mkpath("save2"));
        // QFile::link takes the target first, then the link's own name: save/out leads to
        // elsewhere.
        ASSERT_TRUE(QFile::link(at("elsewhere"), at("save/out")));
        ASSERT_TRUE(QFile::link(at("save/in"), at("save/inner")));
        ASSERT_TRUE(QFile::link(at("gone"), at("save/dangling")));
        ASSERT_TRUE(QFile::link(at("save"), at("saved")));
    }
    QString at(const QString& relative) const {
        // The root is canonical because the temporary folder may itself be reached through a link,
        // and resolved results would then not match.
        return QDir(root.path()).canonicalPath() + u'/' + relative;
    }

    QTemporaryDir root;
};

// The steps as the system takes them: ".." after a link leads up from where the link leads.
TEST_F(PathContainmentTest, StepsOutAreTakenWhereTheLinksLead) {
    EXPECT_EQ(CanonicalPathAsFarAsItExists(at("save/out/new/x.mp3")), at("elsewhere/new/x.mp3"));
    EXPECT_EQ(CanonicalPathAsFarAsItExists(at("save/inner/../x")), at("save/x"));
    // save/out is elsewhere, whose parent is the root, hence x; cleaning the text alone would give
    // save/x.
    EXPECT_EQ(CanonicalPathAsFarAsItExists(at("save/out/../x")), at("x"));
    // The missing "new" is cancelled by "..", and the link after it is still followed.
    EXPECT_EQ(CanonicalPathAsFarAsItExists(at("save/new/../out/x")), at("elsewhere/x"));
    EXPECT_EQ(CanonicalPathAsFarAsItExists("/../.."), "/");
}

TEST_F(PathContainmentTest, APathLiesWithinAFolderOnlyWhereTheFileSystemPutsIt) {
    struct Case {
        const char* path;
        const char* folder;
        bool within;
    };
    for (const Case& c : {
             Case{"save/in/a/b.mp3", "save", true},
             Case{"save", "save", true},
             Case{"save/new/deeper/x", "save", true},
             Case{"save/inner/x", "save/in", true},
             Case{"saved/in/x", "save", true},
             Case{"save/in/x", "saved", true},
             Case{"save/out/x", "save", false},
             Case{"save/in/../../x", "save", false},
             Case{"save/new/../../x", "save", false},
             Case{"save2/x", "save", false},
             Case{"save/dangling", "save", true}, // writing there replaces the link itself
             Case{"elsewhere", "save/out", true},
         })
        EXPECT_EQ(LiesWithinFolder(at(c.path), at(c.folder)), c.within)
            << c.path << " in " << c.folder;
    EXPECT_TRUE(LiesWithinFolder(at("save/x"), "/"));
    EXPECT_FALSE(LiesWithinFolder("", at("save")));
    EXPECT_FALSE(LiesWithinFolder(at("save/x"), ""));
    EXPECT_FALSE(LiesWithinFolder("save/x", "save")) << "a relative path says nothing";
    EXPECT_FALSE(LiesWithinFolder("MUSIC:/x", "MUSIC:/"));
}

} // namespace
} // namespace quarrix
