// The GetASFStream path end to end on a display of the test's own, with the stand-in program as the
// tool: the settings file, the start button, the percentage, the 確認 and 注意 dialogs, the file.
#include "capture/capture_port.h"
#include "capture/captured_file.h"
#include "capture/stream_get_settings.h"
#include "core/app_settings.h"
#include "core/program_folder.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "platform/av_media_length.h"
#include "platform/desktop_windows.h"
#include "platform/xdg_desktop.h"
#include "support/fake_desktop.h"
#include "support/file_bytes.h"
#include "support/readable_values.h"
#include "support/scoped_env.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"
#include "support/test_vlc.h"
#include "support/window_fixture_process.h"
#include "support/x_session.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace quarrix {
namespace {

class StreamGetCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<test::XSession>(false);
        if (session->displayMissing())
            GTEST_SKIP() << session->failure().toStdString();
        ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
        // The desktop's stand-in display name gives way to the session's display.
        const QByteArray display = qgetenv("DISPLAY");
        desktop = std::make_unique<test::FakeDesktop>();
        env.set("DISPLAY", display);
        windows = std::make_unique<DesktopWindowSystem>();
        setWindowSystemPort(windows.get());
        installPlatformMediaLength();
        appSettings() = AppSettings{};
        appSettings().streamingTool = 1;
        runState() = RunState{};
        runStatus() = RunStatus{};
        desktop->addApplication("getasfstream.desktop", "GetASFStream",
                                QStringLiteral(QUARRIX_STREAM_GET));
    }
    void TearDown() override {
        setMediaLengthPort(nullptr);
        setWindowSystemPort(nullptr);
        windows.reset();
        desktop.reset();
    }

    QStringList toolRecord() const {
        return QString::fromUtf8(
                   test::fileBytes(desktop->programFolder() + QStringLiteral("/StreamGet.log")))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    std::unique_ptr<test::XSession> session;
    std::unique_ptr<test::FakeDesktop> desktop;
    test::ScopedEnv env;
    std::unique_ptr<DesktopWindowSystem> windows;
    test::ScriptedMessages messages;
};

TEST_F(StreamGetCaptureTest, TheToolIsPreparedStartedConfirmedWatchedAndClosed) {
    QTemporaryDir work;
    const QByteArray sound = test::ToneWithVlc(work.path(), 2, "mp3", "raw");
    ASSERT_FALSE(sound.isEmpty()) << "VLC is needed to make the test's sound";
    test::TestSite site;
    site.file("/media/show.mp3", sound, {.contentType = "audio/mpeg"});
    site.page("/radio.asx",
              "<asx><entry><ref href=\"" + site.url("/media/show.mp3") + "\"/></entry></asx>");
    const QString saveFolder = desktop->path("save");
    ASSERT_TRUE(QDir().mkpath(saveFolder));
    QDir().mkpath(desktop->programFolder() + QStringLiteral("/inf"));
    test::plantFile(desktop->programFolder() + QStringLiteral("/inf/old.ini"), "x");

    const int code = CaptureStream(site.url("/radio.asx"), saveFolder + "/show.mp3");

    EXPECT_EQ(code, CaptureComplete) << messages.shown.size();
    EXPECT_EQ(
        test::fileBytes(desktop->programFolder() + "/StreamGet.ini"),
        StreamGetSettingsText(saveFolder + "/show.mp3", site.url("/media/show.mp3")).toUtf8());
    EXPECT_TRUE(test::fileBytes(desktop->programFolder() + "/StreamGet.ini")
                    .contains("\r\nSavePath=" + saveFolder.toUtf8() + "/\r\n"));
    EXPECT_FALSE(QFileInfo::exists(desktop->programFolder() + "/inf/old.ini"));
    // The tool closes on its own once its last question is answered, a moment after the capture
    // has returned; bounded, as every wait here, and long enough for a machine busy with the other
    // tests.
    for (int round = 0; round < 600 && !toolRecord().contains(QStringLiteral("closed")); ++round)
        QThread::msleep(50);
    EXPECT_EQ(
        toolRecord(),
        (QStringList{"settings " + saveFolder + "/ " + site.url("/media/show.mp3"), "pressed 開始",
                     "confirmed", "saved " + saveFolder + "/show.mp3", "asked 注意", "closed"}));
    EXPECT_EQ(test::fileBytes(saveFolder + "/show.mp3"), sound);
    EXPECT_GT(MediaLengthSeconds(saveFolder + "/show.mp3"), 1.5);
    // The percentage as the watch last showed it.
    EXPECT_EQ(runStatus().lblFile, "100%");
    EXPECT_DOUBLE_EQ(runStatus().fileProgress, 1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(StreamGetCaptureTest, AnotherProgramsConfirmDialogIsLeftAlone) {
    QTemporaryDir work;
    const QByteArray sound = test::ToneWithVlc(work.path(), 2, "mp3", "raw");
    ASSERT_FALSE(sound.isEmpty()) << "VLC is needed to make the test's sound";
    test::TestSite site;
    site.file("/media/show.mp3", sound, {.contentType = "audio/mpeg"});
    const QString saveFolder = desktop->path("save");
    ASSERT_TRUE(QDir().mkpath(saveFolder));
    // Another program asks 上書きしますか？ in a dialog titled 確認, as the tool does, and first.
    test::WindowFixtureProcess other;
    ASSERT_TRUE(other.start(QUARRIX_WINDOW_FIXTURE, {"--confirm"}));
    ASSERT_TRUE(other.waitForRecord("shown 確認"));

    const int code = CaptureStream(site.url("/media/show.mp3"), saveFolder + "/show.mp3");

    EXPECT_EQ(code, CaptureComplete);
    EXPECT_TRUE(toolRecord().contains("confirmed")) << toolRecord().join('|').toStdString();
    EXPECT_FALSE(other.recorded().contains("pressed はい"))
        << other.recorded().join('|').toStdString();
    EXPECT_EQ(test::fileBytes(saveFolder + "/show.mp3"), sound);
}

// A tool that runs on without ever showing its window: whether the search is cancelled or runs
// through every try, the capture ends the process it started, by its id.
TEST_F(StreamGetCaptureTest, AToolWhoseWindowIsNeverFoundIsEndedWhenTheSearchStops) {
    struct Case {
        const char* name;
        bool cancel;
    };
    for (const Case& each : {Case{"cancelled", true}, Case{"every try failed", false}}) {
        SCOPED_TRACE(each.name);
        runState() = RunState{};
        messages.shown.clear();
        const QString pidFile = desktop->path(QStringLiteral("tool.pid"));
        QFile::remove(pidFile);
        ASSERT_TRUE(QDir().mkpath(desktop->path(QStringLiteral("tools"))));
        const QString tool = desktop->path(QStringLiteral("tools/StreamGet"));
        test::plantFile(tool, "#!/bin/sh\necho $$ > '" + pidFile.toUtf8() + "'\nexec sleep 600\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        desktop->addApplication("getasfstream.desktop", "GetASFStream", tool);
        test::TestSite site;
        site.file("/media/show.mp3", QByteArray(4096, 'a'), {.contentType = "audio/mpeg"});
        // The pauses are not slept; the first waits until the tool has said its id.
        qint64 pid = 0;
        test::CountingYield yields;
        yields.onYield = [&](int count) {
            for (int round = 0; pid == 0 && round < 400; ++round) {
                pid = test::fileBytes(pidFile).trimmed().toLongLong();
                if (pid == 0)
                    QThread::msleep(25);
            }
            if (each.cancel && count == 20)
                runState().CancelRequested = true;
        };

        const int code = CaptureStream(site.url("/media/show.mp3"), desktop->path("show.mp3"));

        EXPECT_EQ(code, CaptureNoWindow);
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(test::eventually([&] { return !IsProcessRunning(pid); }));
        EXPECT_EQ(messages.shown.size(), each.cancel ? 0 : 1);
        if (IsProcessRunning(pid))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

} // namespace
} // namespace quarrix
