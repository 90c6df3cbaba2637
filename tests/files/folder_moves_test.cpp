// A watched folder moved, removed or replaced, itself or through a folder above it, is told as a
// change at the next question; what a run does to its files inside it is not.
#include "files/folder_moves.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix {
namespace {

class FolderMovesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("save/sub/deep"));
        ASSERT_TRUE(QDir(root.path()).mkpath("elsewhere"));
        ASSERT_TRUE(moves.watch(QFile::encodeName(at("save/sub/deep"))));
    }
    QString at(const QString& relative) const {
        return QDir(root.path()).canonicalPath() + u'/' + relative;
    }
    // Folders outside the test may come and go beside the temporary folder at any time: a step
    // that is no change is tried a few times, for one round without anything else.
    bool noChangeFrom(const std::function<void(int)>& step) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const quint64 before = moves.changes();
            step(attempt);
            if (moves.changes() == before)
                return true;
        }
        return false;
    }

    QTemporaryDir root;
    FolderMoves moves;
};

TEST_F(FolderMovesTest, AMoveOfTheFolderOrAFolderAboveItIsAChange) {
    using Step = std::function<bool()>;
    const struct {
        const char* name;
        Step step;
    } cases[] = {
        {"the folder renamed",
         [&] { return QDir().rename(at("save/sub/deep"), at("save/sub/moved")); }},
        {"moved back", [&] { return QDir().rename(at("save/sub/moved"), at("save/sub/deep")); }},
        {"a folder above renamed", [&] { return QDir().rename(at("save"), at("save2")); }},
        {"moved back above", [&] { return QDir().rename(at("save2"), at("save")); }},
        {"a folder above exchanged with another",
         [&] {
             return ::renameat2(AT_FDCWD, QFile::encodeName(at("save/sub")).constData(), AT_FDCWD,
                                QFile::encodeName(at("elsewhere")).constData(),
                                RENAME_EXCHANGE) == 0;
         }},
        {"exchanged back",
         [&] {
             return ::renameat2(AT_FDCWD, QFile::encodeName(at("save/sub")).constData(), AT_FDCWD,
                                QFile::encodeName(at("elsewhere")).constData(),
                                RENAME_EXCHANGE) == 0;
         }},
        {"a folder in it renamed",
         [&] {
             return QDir().mkdir(at("save/sub/deep/in")) &&
                    QDir().rename(at("save/sub/deep/in"), at("save/sub/deep/out")) &&
                    QDir().rmdir(at("save/sub/deep/out"));
         }},
        {"an empty folder put in its place",
         [&] {
             // Then watched anew, as a caller does once it has looked again.
             return QDir().mkdir(at("fresh")) &&
                    ::rename(QFile::encodeName(at("fresh")).constData(),
                             QFile::encodeName(at("save/sub/deep")).constData()) == 0 &&
                    moves.watch(QFile::encodeName(at("save/sub/deep")));
         }},
        {"the folder removed", [&] { return QDir().rmdir(at("save/sub/deep")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const quint64 before = moves.changes();
        ASSERT_TRUE(c.step());
        EXPECT_GT(moves.changes(), before);
    }
}

TEST_F(FolderMovesTest, TheFilesOfARunInsideItAreNoChange) {
    const QByteArray folder = QFile::encodeName(at("save/sub/deep"));
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Written unnamed and linked into place, its mode set, renamed, removed; a folder made inside.
    EXPECT_TRUE(noChangeFrom([&](int attempt) {
        const QByteArray name = "file" + QByteArray::number(attempt) + ".mp3";
        const int file = ::openat(fd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "body", 4), 4);
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(file);
        ASSERT_EQ(::linkat(AT_FDCWD, self.constData(), fd, name.constData(), AT_SYMLINK_FOLLOW), 0);
        ::close(file);
        ASSERT_EQ(::fchmodat(fd, name.constData(), 0640, 0), 0);
        ASSERT_EQ(::renameat(fd, name.constData(), fd, "renamed.mp3"), 0);
        ASSERT_EQ(::unlinkat(fd, "renamed.mp3", 0), 0);
        ASSERT_EQ(::mkdirat(fd, ("inner" + QByteArray::number(attempt)).constData(), 0777), 0);
    }));
    ::close(fd);
}

TEST_F(FolderMovesTest, FoldersComingAndGoingBesideTheFoldersFurtherUpAreNoChange) {
    // A folder inside the watched one is watched too: the watched one keeps its watch on entries.
    ASSERT_TRUE(QDir().mkdir(at("save/sub/deep/inner")));
    ASSERT_TRUE(moves.watch(QFile::encodeName(at("save/sub/deep/inner"))));
    EXPECT_TRUE(noChangeFrom([&](int attempt) {
        const QString n = QString::number(attempt);
        for (const QString& beside : {at("beside") + n, at("save/beside") + n}) {
            ASSERT_TRUE(QDir().mkdir(beside));
            ASSERT_TRUE(QDir().rename(beside, beside + QStringLiteral("-renamed")));
            ASSERT_TRUE(QDir().rmdir(beside + QStringLiteral("-renamed")));
        }
    }));
    const quint64 before = moves.changes();
    ASSERT_TRUE(QDir().mkdir(at("save/sub/deep/other")));
    ASSERT_TRUE(QDir().rename(at("save/sub/deep/other"), at("save/sub/deep/moved")));
    EXPECT_GT(moves.changes(), before) << "a folder moved inside the watched one";
}

TEST_F(FolderMovesTest, TheFolderRemovedWhileADescriptorHoldsItIsAChange) {
    // The system tells the folder itself only once the descriptor is closed.
    const int fd = ::open(QFile::encodeName(at("save/sub/deep")).constData(),
                          O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const quint64 before = moves.changes();
    ASSERT_TRUE(QDir().rmdir(at("save/sub/deep")));
    EXPECT_GT(moves.changes(), before);
    ::close(fd);
}

TEST(FolderMovesPathTest, AFolderThatIsNotThereCannotBeWatched) {
    FolderMoves moves;
    EXPECT_FALSE(moves.watch("/no/such/folder/anywhere"));
    EXPECT_FALSE(moves.watch("relative/path"));
    EXPECT_TRUE(moves.watch("/"));
}

} // namespace
} // namespace quarrix
