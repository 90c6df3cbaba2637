/*
 * Runs WriteFileAtomically in real temporary folders and checks both its result and what is on
 * disk afterwards. A successful call replaces the whole target; a failed one returns false, keeps
 * the old bytes and leaves nothing extra. The folder listings include hidden files, so a temporary
 * file with a leading dot would show up too.
 */
#include "core/atomic_file.h"

#include "support/file_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace quarrix {
namespace {

using test::fileBytes;
using test::plantFile;

TEST(WriteFileAtomicallyTest, CreatesAndReplacesWholeFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    ASSERT_TRUE(WriteFileAtomically(path, "first version, rather long"));
    EXPECT_EQ(fileBytes(path), "first version, rather long");
    // A shorter text over a longer one: writing in place without truncating would leave the tail
    // of the first version.
    ASSERT_TRUE(WriteFileAtomically(path, "short"));
    EXPECT_EQ(fileBytes(path), "short");
    ASSERT_TRUE(WriteFileAtomically(path, QByteArray()));
    EXPECT_EQ(fileBytes(path), "");
    // No temporary files are left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

TEST(WriteFileAtomicallyTest, FailsWhenTheFolderCannotExist) {
    QTemporaryDir dir;
    const QString regularFile = dir.filePath("plain");
    plantFile(regularFile, "x");
    // Here the parent is a regular file, in the next call it is absent; the writer does not create
    // it.
    EXPECT_FALSE(WriteFileAtomically(regularFile + "/inside.txt", "data"));
    EXPECT_FALSE(WriteFileAtomically(dir.filePath("missing/inside.txt"), "data"));
    EXPECT_EQ(fileBytes(regularFile), "x");
}

TEST(WriteFileAtomicallyTest, AFailedWriteLeavesTheOldFileAlone) {
    QTemporaryDir dir;
    // A folder in the way of the target: the rename over it fails, after the data was written.
    const QString target = dir.filePath("target");
    ASSERT_TRUE(QDir(dir.path()).mkdir("target"));
    plantFile(target + "/keep.txt", "old");
    EXPECT_FALSE(WriteFileAtomically(target, "new"));
    EXPECT_EQ(fileBytes(target + "/keep.txt"), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST(WriteFileAtomicallyTest, AWriteThatRunsOutOfRoomLeavesTheOldFileAlone) {
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    plantFile(path, "old content");
    // A file size limit makes the write itself fail, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write return an error instead.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit drops, so it can be raised again without privileges.
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = WriteFileAtomically(path, QByteArray(1024 * 1024, 'x'));
    // Both settings belong to the whole process, so they go back before any expectation reports.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(fileBytes(path), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
}

} // namespace
} // namespace quarrix
