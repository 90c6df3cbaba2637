// File and drive operations against real mounts: a small labelled ext2 image, loop-mounted, and a
// file held in place by a mount. Where the machine allows no mounting the tests skip.
#include "files/drive_table.h"
#include "files/file_operations.h"
#include "support/command_run.h"
#include "support/file_bytes.h"
#include "support/scripted_ports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using test::RunCommand;

class LabelledFilesystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        image = folder.filePath("volume.img");
        mountPoint = folder.filePath("mnt");
        ASSERT_TRUE(QDir(folder.path()).mkdir("mnt"));
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(4 * 1024 * 1024));
        file.close();
        // Tests run side by side: each filesystem gets a label of its own.
        static int serial = 0;
        label = QStringLiteral("Music%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        if (!RunCommand("mkfs.ext2", {"-q", "-F", "-L", label, image}))
            GTEST_SKIP() << "mkfs.ext2 is not available";
        if (!RunCommand("mount", {"-o", "loop", image, mountPoint}))
            GTEST_SKIP() << "this machine does not let us mount a filesystem image";
        mounted = true;
        ClearDriveTable();
    }
    void TearDown() override {
        ClearDriveTable();
        if (mounted) {
            EXPECT_TRUE(RunCommand("umount", {mountPoint}));
        }
    }

    QTemporaryDir folder;
    QString image;
    QString mountPoint;
    QString label;
    bool mounted = false;
};

// The label is mixed case, so its upper and lower forms both test that case is ignored.
TEST_F(LabelledFilesystemTest, AVolumeNameLeadsToItsMountPoint) {
    BuildDriveTable();
    EXPECT_EQ(ResolveVolumeName(label.toUpper() + ":/podcast/a.mp3"),
              mountPoint + "/podcast/a.mp3");
    EXPECT_EQ(DriveLetterOf(mountPoint + "/podcast/a.mp3"), mountPoint);
    EXPECT_EQ(CreateFolderTree(ResolveVolumeName(label.toLower() + ":/podcast/2011")), 0);
    EXPECT_TRUE(QFileInfo(mountPoint + "/podcast/2011").isDir());
}

TEST_F(LabelledFilesystemTest, FreeSpaceIsThatOfTheFilesystem) {
    // Measured before any folder is made, and nothing below writes to the volume, so the number
    // stays comparable.
    const qint64 expected = QStorageInfo(mountPoint).bytesAvailable();
    ASSERT_GT(expected, 0);
    ASSERT_LT(expected, 4 * 1024 * 1024); // the image, not the disk it lives on
    EXPECT_EQ(FreeSpaceOf(label + ":/"), expected);
    EXPECT_EQ(FreeSpaceOf(label), expected);
    EXPECT_EQ(FreeSpaceOf(mountPoint + "/not/made/yet"), expected);
    EXPECT_EQ(FreeSpaceOf(DriveLetterOf(mountPoint + "/x")), expected);

    const DriveEntry* entry = DriveHolding(driveTable(), mountPoint);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->letter, mountPoint);
    EXPECT_EQ(entry->volumeName, label);
    ASSERT_TRUE(entry->totalSize.has_value());
    // Strictly greater, since ext2 keeps part of the volume for its own structures.
    EXPECT_GT(*entry->totalSize, expected);
}

TEST(HeldFileTest, DeleteFileWithRetryWaitsUntilTheFileIsReleased) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString held = folder.filePath("held.mp3");
    test::plantFile(held, "partial");
    test::plantFile(folder.filePath("other"), "x");
    // A file with a mount on it cannot be deleted until the mount goes.
    if (!RunCommand("mount", {"--bind", folder.filePath("other"), held}))
        GTEST_SKIP() << "this machine does not let us mount";
    bool released = false;
    test::CountingYield yields;
    yields.onYield = [&](int count) {
        if (count == 3)
            released = RunCommand("umount", {held});
    };
    EXPECT_TRUE(DeleteFileWithRetry(held));
    if (!released)
        RunCommand("umount", {held});
    EXPECT_TRUE(released);
    EXPECT_EQ(yields.count, 3);
    EXPECT_FALSE(QFileInfo::exists(held));
}

} // namespace
} // namespace quarrix
