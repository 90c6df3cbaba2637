// A VLC that refuses to run (as VLC does for root) fails each stream, with its reason, and the run
// goes on with the other files; the reason is said once for each stream.
#include "core/text_file.h"
#include "program_process.h"
#include "support/test_server.h"
#include "support/test_vlc.h"

#include <QFile>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quarrix::test {
namespace {

const QString kRootRefusal = QStringLiteral("VLC is not supposed to be run as root. Sorry.");

TEST(VlcRefusalRunTest, EveryStreamFailsWithVlcsReasonAndThePlainFilesStillCome) {
    TestSite site;
    site.page("/r/radio.asx", "<asx><ref href=\"" + site.url("/media/a.mp3") + "\"/></asx>");
    site.page("/r/news.asx", "<asx><ref href=\"" + site.url("/media/b.mp3") + "\"/></asx>");
    site.file("/r/notes.txt", "plain file");
    // VLC is started only once the stream is there and is media.
    const QByteArray sound = QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(4096, '\0');
    site.file("/media/a.mp3", sound, {.contentType = "audio/mpeg"});
    site.file("/media/b.mp3", sound, {.contentType = "audio/mpeg"});
    site.page("/r/index.html", "<a href=\"radio.asx\">1</a><a href=\"notes.txt\">2</a>"
                               "<a href=\"news.asx\">3</a>");
    ProgramHome home;
    // Run as root, the installed VLC itself refuses; otherwise a stand-in says what it says.
    QString vlc = geteuid() == 0 ? InstalledVlc() : QString();
    if (vlc.isEmpty())
        vlc = home.writeProgram("tools/vlc",
                                "#!/bin/sh\necho '" + kRootRefusal.toUtf8() + "' >&2\nexit 1\n");
    home.addApplication("vlc", "VLC media player", vlc + " %U");
    const QString list = home.writeList(
        "lists/radio.dat",
        {{"ラジオ", site.url("/r/index.html"), "href=\"([^\"]*)\"", home.path("save")}});
    const ProgramEnd end = RunProgram(home.environment(), {"-f", list, "-a", "-q"});

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1) << end.errors.toStdString();
    const QString errors = QString::fromLocal8Bit(end.errors);
    EXPECT_EQ(errors.count("VLC が起動しません: " + kRootRefusal), 2) << errors.toStdString();
    const QString log = DecodeFileText(BytesOf(home.programFolder() + "/log.txt"));
    for (const char* path : {"/r/radio.asx", "/r/news.asx"})
        EXPECT_TRUE(log.contains("  x Error - fatal-1\r\n    " + site.url(path)))
            << log.toStdString();
    EXPECT_TRUE(log.contains("  o Complete\r\n    " + site.url("/r/notes.txt")))
        << log.toStdString();
    EXPECT_EQ(BytesOf(home.path("save/notes.txt")), "plain file");
}

TEST(VlcRefusalRunTest, AVlcThatRefusesToRunStopsTheCaptureWithItsReason) {
    TestSite site;
    // VLC is started once the stream is there and is media.
    site.file("/media/tone.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(4096, '\0'),
              {.contentType = "audio/mpeg"});
    site.page("/r/radio.asx", "<asx><ref href=\"" + site.url("/media/tone.mp3") + "\"/></asx>");
    site.page("/r/index.html", "<a href=\"radio.asx\">今日の放送</a>");
    ProgramHome home;
    // What Debian's VLC says when root starts it.
    const QString vlc = home.writeProgram("tools/vlc", "#!/bin/sh\necho '" + kRootRefusal.toUtf8() +
                                                           "' >&2\nexit 1\n");
    home.addApplication("vlc", "VideoLAN VLC", vlc + " %U");
    const QString list =
        home.writeList("lists/radio.dat", {{"ラジオ", site.url("/r/index.html"), ".asx"}});
    const ProgramEnd end = RunProgram(home.environment(), {"-f", list, "-a", "-q"});

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1);
    const QString errors = QString::fromLocal8Bit(end.errors);
    EXPECT_EQ(errors.count("VLC が起動しません: " + kRootRefusal), 1) << errors.toStdString();
    const QString log = DecodeFileText(BytesOf(home.programFolder() + "/log.txt"));
    EXPECT_TRUE(log.contains("  x Error - fatal")) << log.toStdString();
}

} // namespace
} // namespace quarrix::test
