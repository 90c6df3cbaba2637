/*
 * Checks two ways in which CaptureStream ends without a capture: no tool is installed, or VLC
 * exits as soon as it is started. The first asks whether to open the download page, the second
 * puts VLC's own words in the status line. Settings, run state and status are shared by the
 * process, so the fixture resets them before each test.
 */
#include "capture/tool_capture.h"

#include "capture/capture_port.h"
#include "core/app_settings.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "support/fake_desktop.h"
#include "support/file_bytes.h"
#include "support/readable_values.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <QFile>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Expected whichever tool is chosen, and compared exactly, including the full-width space after
// the first "player" and the unlike pair of brackets.
const QString kMissingText =
    QStringLiteral("VLC media player　がインストールされていないようです。\r\n\r\n"
                   "ASX(ストリーミング形式）のダウンロードには、VLC media player が必要です。\r\n"
                   "VLC のダウンロードサイト（窓の杜）に接続しましょうか？");

class ToolCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        appSettings() = AppSettings{};
        runState() = RunState{};
        runStatus() = RunStatus{};
        env.set("PATH", desktop.path("bin").toLocal8Bit());
    }
    test::FakeDesktop desktop; // no tool installed, and PATH holds only its programs
    test::ScopedEnv env;
    test::ScriptedMessages messages;
};

TEST_F(ToolCaptureTest, AMissingToolIsAskedAboutWithNoPreselectedAndGivesMinusFive) {
    for (const int tool : {0, 1}) {
        appSettings().streamingTool = tool;
        // Both rounds use the fixture's one message recorder, so the count below would otherwise
        // include the first round's boxes.
        messages.shown.clear();
        // Made anew in each round, so its list of opened addresses starts empty.
        test::RecordingDesktop opened;
        EXPECT_EQ(CaptureStream("http://h/x.asx", desktop.path("x.wma")), CaptureToolMissing);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, kMissingText);
        EXPECT_EQ(messages.shown[0].title, "VLC未インストール");
        EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNoDefaultNo);
        EXPECT_TRUE(opened.openedUrls.isEmpty()) << tool;

        // Yes opens the page but does not change the result: the capture does not wait for an
        // installation.
        messages.answers = {MessageAnswer::Yes};
        EXPECT_EQ(CaptureStream("http://h/x.asx", desktop.path("x.wma")), CaptureToolMissing);
        EXPECT_EQ(opened.openedUrls, QStringList{kVlcDownloadPage}) << tool;
    }
}

TEST_F(ToolCaptureTest, AVlcThatRefusesToRunIsReportedWithItsReason) {
    // This folder is on PATH, so the script is found as VLC without a desktop entry.
    const QString vlc = desktop.path("bin/vlc");
    test::plantFile(vlc, "#!/bin/sh\n"
                         "echo 'VLC is not supposed to be run as root. Sorry.' >&2\n"
                         "echo 'If you need to use real-time priorities...' >&2\n"
                         "exit 1\n");
    // Without the execute permission the script could not be started and would have no reason to
    // report.
    QFile::setPermissions(vlc, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // VLC is started only once the stream is there and is media.
    test::TestSite site;
    // The length is given because the literal holds zero bytes, at the first of which a plain
    // conversion would stop.
    site.file("/x.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(4096, '\0'),
              {.contentType = "audio/mpeg"});
    testing::internal::CaptureStderr();
    const int code = CaptureStream(site.url("/x.mp3"), desktop.path("x.mp3"));
    // This also ends the redirection, so it comes before the checks, whose own output should not
    // be swallowed.
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, CaptureNoWindow);
    EXPECT_NE(errors.find("VLC is not supposed to be run as root. Sorry."), std::string::npos)
        << errors;
    // The script writes two lines to its error output; the status takes the first one.
    EXPECT_EQ(runStatus().statusText,
              "VLC が起動しません: VLC is not supposed to be run as root. Sorry.");
    EXPECT_EQ(runStatus().statusColour, StatusRed);
    EXPECT_FALSE(QFile::exists(desktop.path("x.mp3")));
}

} // namespace
} // namespace quarrix
