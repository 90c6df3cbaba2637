// Unattended runs over a live stream that never ends: the capture limit ends the capture and keeps
// what VLC recorded, and so does SIGTERM while a limit is set.
#include "core/text_file.h"
#include "platform/av_media_length.h"
#include "support/file_bytes.h"
#include "support/test_server.h"
#include "vlc_run.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

// A radio on 127.0.0.1: an mp3 tone sent again and again, about as fast as it plays, behind a
// playlist linked from the page; VLC from a desktop entry, and a save folder it may write to.
class LiveStreamRun : public VlcRun {
protected:
    void SetUp() override {
        VlcRun::SetUp();
        if (HasFatalFailure())
            return;
        // 128 kbit/s is 16,000 bytes a second.
        site.file("/live/radio.mp3", sound,
                  {.contentType = "audio/mpeg",
                   .pieceBytes = 1600,
                   .pieceDelayMs = 100,
                   .endless = true});
        site.page("/r/radio.asx",
                  "<ASX version=\"3.0\"><Entry><Ref href=\"" + site.url("/live/radio.mp3") +
                      "\"/></Entry></ASX>",
                  {.contentType = "video/x-ms-asf"});
        site.page("/r/index.html", "<a href=\"radio.asx\">ライブ</a>");
        home.writeList("lists/radio.dat", {{"ラジオ", site.url("/r/index.html"), ".asx", save}});
    }

    QStringList arguments(const QStringList& options = {}) const {
        return options + QStringList{"-f", home.path("lists/radio.dat"), "-a", "-q"};
    }
    QString log() const { return DecodeFileText(BytesOf(home.programFolder() + "/log.txt")); }
    double recordedSeconds() const {
        AvMediaLength media;
        return media.seconds(save + "/radio.mp3");
    }

    // Starts the run and sends SIGTERM once the stream has flowed for a few seconds: VLC is
    // recording by then.
    ProgramEnd stoppedWhileRecording() const {
        QProcess program;
        StartProgram(program, home.environment(), arguments());
        QElapsedTimer waited;
        waited.start();
        while (site.streamedBytes("/live/radio.mp3") < 48000 && waited.elapsed() < 120000 &&
               program.state() == QProcess::Running)
            QThread::msleep(100);
        EXPECT_GE(site.streamedBytes("/live/radio.mp3"), 48000);
        program.terminate();
        return WaitForEnd(program);
    }

    TestSite site;
};

TEST_F(LiveStreamRun, TheCaptureLimitEndsAnEndlessStreamAndKeepsItComplete) {
    const ProgramEnd end = RunProgram(home.environment(), arguments({"--capture-limit", "0.05"}));

    ASSERT_TRUE(end.ended) << "the run never ended: " << end.errors.toStdString();
    EXPECT_EQ(end.exitCode, 0) << end.errors.toStdString();
    EXPECT_TRUE(log().contains("  o Complete\r\n    " + site.url("/r/radio.asx")))
        << log().toStdString();
    EXPECT_EQ(QDir(save).entryList(QDir::Files), QStringList{"radio.mp3"});
    // About three seconds of sound, whole frames that a player reads.
    EXPECT_GT(recordedSeconds(), 1.0);
    EXPECT_GT(site.streamedBytes("/live/radio.mp3"), 16000);

    // The limit was for this run only: Conf.txt keeps its 14 lines, and no settings file is made
    // for it.
    const QString conf = DecodeFileText(BytesOf(home.programFolder() + "/Conf.txt"));
    EXPECT_EQ(SplitLines(conf).size(), 14);
    EXPECT_FALSE(conf.contains("capture"));
    EXPECT_FALSE(QFile::exists(home.programFolder() + "/quarrix.conf"));
}

TEST_F(LiveStreamRun, SigtermDuringACaptureWithALimitKeepsWhatWasRecorded) {
    home.write("data/Quarrix/quarrix.conf", "capture limit = 30\n");
    const ProgramEnd end = stoppedWhileRecording();

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 143) << end.errors.toStdString();
    EXPECT_TRUE(log().contains("  o Complete\r\n    " + site.url("/r/radio.asx")))
        << log().toStdString();
    EXPECT_GT(recordedSeconds(), 1.0);
    // The settings file a person wrote is left as it was.
    EXPECT_EQ(BytesOf(home.programFolder() + "/quarrix.conf"), "capture limit = 30\n");
}

TEST_F(LiveStreamRun, WithoutALimitSigtermCancelsTheCaptureAndLeavesNoFile) {
    const ProgramEnd end = stoppedWhileRecording();

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 143) << end.errors.toStdString();
    EXPECT_TRUE(log().contains("  x Cancel - imperfect -3")) << log().toStdString();
    EXPECT_EQ(QDir(save).entryList(QDir::Files), QStringList());
}

TEST_F(LiveStreamRun, ABadLimitOnTheCommandLineStopsBeforeAnyRun) {
    const ProgramEnd end = RunProgram(home.environment(), arguments({"--capture-limit=soon"}));
    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 2);
    EXPECT_TRUE(end.errors.contains("unknown option --capture-limit=soon"))
        << end.errors.toStdString();
    EXPECT_EQ(site.requests("/r/index.html"), 0);
}

} // namespace
} // namespace quarrix::test
