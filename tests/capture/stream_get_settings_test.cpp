/*
 * Checks what PrepareStreamGet leaves in the program folder for the tool: the exact bytes of
 * StreamGet.ini, the refusal when the text has no code page 932 form, and the clearing of old
 * notes from the inf folder. The fixture points the program folder at a temporary directory. Each
 * test plants files there, makes the call and reads the folder back.
 */
#include "capture/stream_get_settings.h"

#include "core/program_folder.h"
#include "support/file_bytes.h"
#include "support/readable_values.h"
#include "support/scripted_ports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// The file expected for /rec/a.wmv, compared byte for byte. SavePath takes the folder with its
// closing slash, not the file name, and the address goes to ASFURL01. Some keys have spaces around
// the equals sign and others have none; both forms are part of the comparison.
const QByteArray kSettingsBytes = "[Option]\r\n"
                                  "SavePath=/rec/\r\n"
                                  "GASVersion=Ver 2.1.0.8c\r\n"
                                  "TimeSetURL02=http://time.example.jp/cgi-bin/JST.pl\r\n"
                                  "LASTPLAY=\r\n"
                                  "ReserveMode = 0\r\n"
                                  "ReserveEditMode = 0\r\n"
                                  "ProtocolDispMode = 1\r\n"
                                  "ProtocolDetailMode = 0\r\n"
                                  "ManualInputMode = 0\r\n"
                                  "DelayPlayMode=0\r\n"
                                  "[ASF]\r\n"
                                  "ASFURL01=mms://h/live/a.wmv\r\n"
                                  "ASFPLAY=\r\n"
                                  "[Position]\r\n"
                                  "MAIN=66,66,578,469";

class StreamGetSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a folder of its own.
        ASSERT_TRUE(program.isValid());
        SetProgramFolderOverride(program.path());
    }
    // TearDown runs before the members are destroyed, so the override is replaced while the
    // directory still exists.
    void TearDown() override { SetProgramFolderOverride(QString()); }
    QTemporaryDir program;
    test::CountingYield yields;
};

TEST_F(StreamGetSettingsTest, SixteenLinesInCodePage932WithoutAFinalLineBreak) {
    // With a file already in place, the exact comparison also shows that old contents are
    // replaced, not added to.
    test::plantFile(program.filePath("StreamGet.ini"), "an older file that is longer than this");
    ASSERT_TRUE(PrepareStreamGet("/rec/a.wmv", "mms://h/live/a.wmv"));
    EXPECT_EQ(test::fileBytes(program.filePath("StreamGet.ini")), kSettingsBytes);

    // A file directly under the root has the folder "/", which must stay one slash and not become
    // two.
    ASSERT_TRUE(PrepareStreamGet("/a.wmv", "mms://h/番組.wmv"));
    const QByteArray bytes = test::fileBytes(program.filePath("StreamGet.ini"));
    EXPECT_TRUE(bytes.contains("\r\nSavePath=/\r\n"));
    // The two characters take two bytes each in code page 932. The full stop ends the last hex
    // escape.
    EXPECT_TRUE(bytes.contains("\r\nASFURL01=mms://h/\x94\xd4\x91\x67.wmv\r\n"));
}

TEST_F(StreamGetSettingsTest, AFolderOrAddressCodePage932CannotHoldIsRefusedWithTheWritersError) {
    // One case has the bad character in the folder, the other in the address; either alone is
    // enough to refuse.
    for (const auto& [saveFile, address] : {std::pair{"/rec/Café/a.wmv", "mms://h/a.wmv"},
                                            std::pair{"/rec/a.wmv", "mms://h/😀.wmv"}}) {
        test::plantFile(program.filePath("StreamGet.ini"), "SavePath=/old/\r\n");
        test::ScriptedMessages boxes;
        EXPECT_FALSE(PrepareStreamGet(QString::fromUtf8(saveFile), QString::fromUtf8(address)));
        // Neither the earlier capture's settings nor another encoding is left for the tool.
        EXPECT_FALSE(QFile::exists(program.filePath("StreamGet.ini"))) << saveFile;
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, "エラー発生");
        EXPECT_EQ(boxes.shown[0].text,
                  "75 パス/ファイル アクセス エラーです。\r\n\r\nファイル名 = " +
                      program.filePath("StreamGet.ini"));
    }
}

TEST_F(StreamGetSettingsTest, TheToolsNotesOfEarlierCapturesAreRemoved) {
    ASSERT_TRUE(QDir().mkpath(program.filePath("inf")));
    test::plantFile(program.filePath("inf/1.ini"), "x");
    test::plantFile(program.filePath("inf/2.INI"), "x");
    test::plantFile(program.filePath("inf/keep.txt"), "x");
    test::plantFile(program.filePath("top.ini"), "x");
    PrepareStreamGet("/rec/a.wmv", "mms://h/a.wmv");
    // The extension is matched without regard to case, so 2.INI goes too, while other files in inf
    // stay.
    EXPECT_EQ(QDir(program.filePath("inf")).entryList(QDir::Files), QStringList{"keep.txt"});
    EXPECT_TRUE(QFile::exists(program.filePath("top.ini")));
}

} // namespace
} // namespace quarrix
