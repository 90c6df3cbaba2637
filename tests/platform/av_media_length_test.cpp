/*
 * Checks that AvMediaLength gives the length of a playable file in seconds, and 0 for what it
 * cannot measure, a missing file and an empty path included, so callers get no separate error.
 */
#include "platform/av_media_length.h"

#include "support/file_bytes.h"
#include "support/test_vlc.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(AvMediaLengthTest, MediaFilesTellTheirLengthOtherFilesNone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString wav = dir.filePath("tone.wav");
    test::plantFile(wav, test::ToneWav(3));
    test::plantFile(dir.filePath("text.mp3"), "not a sound at all");
    test::plantFile(dir.filePath("empty.mp3"), "");
    // 44 bytes is the size of a plain PCM WAV header, so no samples are left to play.
    const QByteArray half = test::ToneWav(3).left(44);
    test::plantFile(dir.filePath("header-only.wav"), half);
    AvMediaLength reader;
    EXPECT_NEAR(reader.seconds(wav), 3, 0.01);
    EXPECT_EQ(reader.seconds(dir.filePath("text.mp3")), 0);
    EXPECT_EQ(reader.seconds(dir.filePath("empty.mp3")), 0);
    EXPECT_EQ(reader.seconds(dir.filePath("header-only.wav")), 0);
    EXPECT_EQ(reader.seconds(dir.filePath("missing.mp3")), 0);
    EXPECT_EQ(reader.seconds(""), 0);
}

} // namespace
} // namespace quarrix
