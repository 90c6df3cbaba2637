#include "files/file_operations.h"
#include "files/folder_descriptor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// A folder with every kind of entry a save folder may hold, links the user left among them.
class FolderDescriptorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("save/sub"));
        ASSERT_TRUE(QDir(root.path()).mkpath("elsewhere"));
        QFile file(at("save/file.mp3"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_TRUE(QFile::link(at("save/file.mp3"), at("save/to-file")));
        ASSERT_TRUE(QFile::link(at("save/sub"), at("save/to-folder")));
        ASSERT_TRUE(QFile::link(at("gone"), at("save/dangling")));
        ASSERT_TRUE(QFile::link(at("elsewhere"), at("save/out")));
    }
    QString at(const QString& relative) const {
        return QDir(root.path()).canonicalPath() + u'/' + relative;
    }

    QTemporaryDir root;
};

// Each entry as FileExists tells it by path, and its kind with the name itself not followed.
TEST_F(FolderDescriptorTest, EntriesAreToldAsByTheirPaths) {
    const auto save = FolderDescriptor::Open(at("save"));
    ASSERT_TRUE(save);
    struct Case {
        const char* name;
        EntryKind kind;
    };
    const Case cases[] = {{"file.mp3", EntryKind::File},  {"to-file", EntryKind::Link},
                          {"to-folder", EntryKind::Link}, {"dangling", EntryKind::Link},
                          {"sub", EntryKind::Folder},     {"missing", EntryKind::Missing},
                          {"out", EntryKind::Link}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntryKindIn(*save, c.name), c.kind);
        EXPECT_EQ(FileIsThereIn(*save, c.name), !FileExists(at("save/") + c.name).isEmpty());
    }
}

// The place is the folder's own, read from the descriptor: through a link it is where the link
// leads, and a folder moved keeps its descriptor and tells its new place.
TEST_F(FolderDescriptorTest, ThePlaceIsWhereTheOpenedFolderIsNow) {
    EXPECT_EQ(FolderDescriptor::Open(at("save/out"))->canonicalPath(), at("elsewhere"));
    EXPECT_EQ(FolderDescriptor::Open(at("save/to-folder"))->canonicalPath(), at("save/sub"));
    EXPECT_EQ(FolderDescriptor::Open(at("save/file.mp3")), nullptr);
    EXPECT_EQ(FolderDescriptor::Open(at("save/dangling")), nullptr);
    EXPECT_EQ(FolderDescriptor::Open(QString()), nullptr);

    const auto sub = FolderDescriptor::Open(at("save/sub"));
    ASSERT_TRUE(QDir().rename(at("save/sub"), at("save/moved")));
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("save/sub")));
    EXPECT_EQ(sub->canonicalPath(), at("save/moved"));
    ASSERT_TRUE(QDir().rmdir(at("save/moved")));
    EXPECT_EQ(sub->canonicalPath(), QString()) << "a folder removed is nowhere";
}

// The folder's names are read once and then follow the notes, until they are read again.
TEST_F(FolderDescriptorTest, NamesAreReadOnceAndFollowTheNotes) {
    for (const char* name : {"save/.kept.part.resume", "save/gone.mp3"}) {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const auto save = FolderDescriptor::Open(at("save"));
    ASSERT_TRUE(save);
    for (const char* name : {".kept.part.resume", "gone.mp3", "file.mp3", "sub", "dangling"})
        EXPECT_TRUE(save->mayHold(name)) << name;
    EXPECT_FALSE(save->mayHold(".missing.part.resume"));
    EXPECT_FALSE(save->mayHold("missing.mp3"));
    // What the run makes and removes itself, it notes; what another program makes meanwhile is
    // seen once the names are read again.
    ASSERT_TRUE(QFile::remove(at("save/gone.mp3")));
    save->noteGone("gone.mp3");
    save->noteMade("made.mp3");
    QFile other(at("save/other.mp3"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    EXPECT_FALSE(save->mayHold("gone.mp3"));
    EXPECT_TRUE(save->mayHold("made.mp3"));
    EXPECT_FALSE(save->mayHold("other.mp3"));
    save->forgetNames();
    EXPECT_TRUE(save->mayHold("other.mp3"));
    EXPECT_FALSE(save->mayHold("made.mp3"));
    // The next run's folder is read afresh.
    const auto again = FolderDescriptor::Open(at("save"));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->mayHold("gone.mp3"));
    EXPECT_TRUE(again->mayHold("other.mp3"));
    EXPECT_TRUE(again->mayHold(".kept.part.resume"));
}

TEST(SingleNameTest, OnlyOneEntryOfAFolderIsASingleName) {
    for (const char* name : {"a.mp3", ".hidden", "..a", "a..", " .. "})
        EXPECT_TRUE(IsSingleName(QString::fromUtf8(name))) << name;
    for (const char* name : {"", ".", "..", "a/b", "/a", "a/"})
        EXPECT_FALSE(IsSingleName(QString::fromUtf8(name))) << name;
}

} // namespace
} // namespace quarrix
