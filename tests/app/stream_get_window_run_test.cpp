// Unattended runs whose row is captured by the window-driven tool (the GetASFStream stand-in): with
// no display it is not started at all; on a display of the test's own, closing the main window
// ends the tool, also while its window is still sought, and the program's own window over the
// tool's dialog does not hold the capture.
#include "core/text_file.h"
#include "platform/x11_windows.h"
#include "platform/xdg_desktop.h"
#include "program_process.h"
#include "support/file_bytes.h"
#include "support/test_server.h"
#include "support/test_vlc.h"
#include "support/window_fixture_process.h"
#include "support/x_session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace quarrix::test {
namespace {

class StreamGetWindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        site.page("/r/index.html", "<a href=\"radio.asx\">今日の放送</a>");
        site.page("/r/radio.asx",
                  "<ASX version=\"3.0\"><Entry><Ref href=\"" + site.url("/media/show.mp3") +
                      "\"/></Entry></ASX>",
                  {.contentType = "video/x-ms-asf"});
        save = home.path("save");
        QDir().mkpath(save);
        // The tool is the stand-in behind a wrapper of its name that notes each start.
        const QString tool = home.writeProgram(
            "tools/StreamGet", "#!/bin/sh\necho started >> '" + home.path("tool-starts").toUtf8() +
                                   "'\nexec '" + QByteArray(QUARRIX_STREAM_GET) + "'\n");
        home.addApplication("getasfstream", "GetASFStream", tool);
        // The main window at the top left, over where the tool's windows open.
        home.writeText("data/Quarrix/Conf.txt", "streaming tool = 1\r\nform left = 0\r\n"
                                                "form top = 0\r\nform right = 900\r\n"
                                                "form bottom = 700\r\n");
        home.writeList("lists/radio.dat", {{"ラジオ", site.url("/r/index.html"), ".asx", save}});
    }

    QStringList toolRecord() const {
        return QString::fromUtf8(BytesOf(home.programFolder() + "/StreamGet.log"))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    QString log() const { return DecodeFileText(BytesOf(home.programFolder() + "/log.txt")); }

    // The first top-level window of the process, once it shows.
    static std::uint32_t windowOf(X11Windows& x11, qint64 pid) {
        std::uint32_t found = 0;
        eventually([&] {
            for (const std::uint32_t window : x11.topLevelWindows()) {
                if (x11.processId(window) == pid && x11.isVisible(window) &&
                    !x11.title(window).isEmpty())
                    found = window;
            }
            return found != 0;
        });
        return found;
    }

    // The program running the list on the session's display; its main window.
    std::uint32_t startOnDisplay(X11Windows& x11, QProcess& program) const {
        StartProgram(program, home.displayEnvironment(),
                     {"-f", home.path("lists/radio.dat"), "-a", "-q"});
        return windowOf(x11, program.processId());
    }

    // The stand-in's process, from its main window.
    static qint64 toolProcess(X11Windows& x11) {
        for (const std::uint32_t window : x11.topLevelWindows()) {
            if (x11.className(window) == u"GetASFstreamWindow")
                return x11.processId(window);
        }
        return 0;
    }

    TestSite site;
    ProgramHome home;
    QString save;
};

TEST_F(StreamGetWindowRunTest, WithoutADisplayTheToolIsNotStarted) {
    site.file("/media/show.mp3", QByteArray(4096, 'a'), {.contentType = "audio/mpeg"});
    const ProgramEnd end =
        RunProgram(home.environment(), {"-f", home.path("lists/radio.dat"), "-a", "-q"});

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.toStdString();
    EXPECT_TRUE(
        QString::fromLocal8Bit(end.errors)
            .contains("StreamGet を起動しません: 画面がないので、そのウィンドウを操作できません"))
        << end.errors.toStdString();
    EXPECT_FALSE(QFile::exists(home.path("tool-starts")));
    EXPECT_TRUE(log().contains("  x Error - fatal-1\r\n    " + site.url("/r/radio.asx") + "\r\n"))
        << log().toStdString();
    EXPECT_FALSE(log().contains("VLC")) << log().toStdString();
    EXPECT_TRUE(QDir(save).entryList(QDir::Files).isEmpty());
}

TEST_F(StreamGetWindowRunTest, ClosingTheMainWindowDuringTheCaptureEndsTheTool) {
    XSession session(false);
    if (session.displayMissing())
        GTEST_SKIP() << session.failure().toStdString();
    ASSERT_TRUE(session.failure().isEmpty()) << session.failure().toStdString();
    // A stream that takes a minute to come.
    site.file("/media/show.mp3", QByteArray(600 * 1024, 'a'),
              {.contentType = "audio/mpeg", .pieceBytes = 1024, .pieceDelayMs = 100});
    X11Windows x11;
    QProcess program;
    const std::uint32_t main = startOnDisplay(x11, program);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(eventually([&] { return toolRecord().contains("confirmed"); }))
        << toolRecord().join('|').toStdString();
    const qint64 tool = toolProcess(x11);
    ASSERT_GT(tool, 0);

    EXPECT_TRUE(x11.requestClose(main));
    const ProgramEnd end = WaitForEnd(program, 120000);

    EXPECT_TRUE(end.ended) << end.errors.toStdString();
    EXPECT_TRUE(eventually([&] { return !IsProcessRunning(tool); }));
    EXPECT_EQ(toolRecord().mid(toolRecord().indexOf("confirmed") + 1),
              (QStringList{"asked 注意", "closed"}))
        << toolRecord().join('|').toStdString();
    if (IsProcessRunning(tool))
        ::kill(static_cast<pid_t>(tool), SIGKILL);
}

TEST_F(StreamGetWindowRunTest, ClosingTheMainWindowWhileTheToolsWindowIsSoughtEndsTheTool) {
    XSession session(false);
    if (session.displayMissing())
        GTEST_SKIP() << session.failure().toStdString();
    ASSERT_TRUE(session.failure().isEmpty()) << session.failure().toStdString();
    site.file("/media/show.mp3", QByteArray(4096, 'a'), {.contentType = "audio/mpeg"});
    // A tool that runs on and never shows its window; it says its process id.
    home.writeProgram("tools/StreamGet", "#!/bin/sh\necho $$ > '" + home.path("tool.pid").toUtf8() +
                                             "'\nexec sleep 600\n");
    X11Windows x11;
    QProcess program;
    const std::uint32_t main = startOnDisplay(x11, program);
    ASSERT_NE(main, 0u);
    qint64 tool = 0;
    ASSERT_TRUE(eventually([&] {
        tool = BytesOf(home.path("tool.pid")).trimmed().toLongLong();
        return tool > 0;
    }));

    EXPECT_TRUE(x11.requestClose(main));
    const ProgramEnd end = WaitForEnd(program, 120000);

    EXPECT_TRUE(end.ended) << end.errors.toStdString();
    EXPECT_TRUE(eventually([&] { return !IsProcessRunning(tool); }));
    EXPECT_TRUE(log().contains("  x Error - fatal-1")) << log().toStdString();
    if (IsProcessRunning(tool))
        ::kill(static_cast<pid_t>(tool), SIGKILL);
}

TEST_F(StreamGetWindowRunTest, TheProgramsOwnWindowOverTheToolsDialogDoesNotHoldTheCapture) {
    XSession session(false);
    if (session.displayMissing())
        GTEST_SKIP() << session.failure().toStdString();
    ASSERT_TRUE(session.failure().isEmpty()) << session.failure().toStdString();
    // A file that plays: a capture whose file does not play leaves nothing under its name.
    QTemporaryDir media;
    const QByteArray sound = ToneWithVlc(media.filePath("tone"), 1, "mp3", "raw");
    ASSERT_FALSE(sound.isEmpty()) << "VLC makes the sound";
    site.file("/media/show.mp3", sound, {.contentType = "audio/mpeg"});
    X11Windows x11;
    // The tool's windows, its 確認 dialog too, open under the main window.
    QProcessEnvironment env = home.displayEnvironment();
    env.insert("STREAMGET_WINDOWS_BELOW", "1");
    QProcess program;
    StartProgram(program, env, {"-f", home.path("lists/radio.dat"), "-a", "-q"});
    // A limit for a hung program: a capture held by calls into itself takes many minutes.
    const ProgramEnd end = WaitForEnd(program, 150000);
    const qint64 tool = toolProcess(x11);

    EXPECT_TRUE(end.ended) << toolRecord().join('|').toStdString();
    EXPECT_TRUE(toolRecord().contains("confirmed")) << toolRecord().join('|').toStdString();
    EXPECT_EQ(fileBytes(save + "/show.mp3"), sound);
    if (tool > 0 && IsProcessRunning(tool))
        ::kill(static_cast<pid_t>(tool), SIGKILL);
}

} // namespace
} // namespace quarrix::test
