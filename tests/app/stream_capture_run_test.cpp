// An unattended run whose page links a playlist: the stream behind it is captured by VLC.
#include "core/text_file.h"
#include "program_process.h"
#include "support/file_bytes.h"
#include "support/test_server.h"
#include "support/test_vlc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

// Follows a capture from the page to the playlist it links, from there to the stream the playlist
// names, and on to the player, which the program finds through a vlc.desktop file in its data
// folder. That file and the list must be in place before the program starts. One test puts a
// wrapper for the real VLC behind the entry and checks the captured sound; the other puts a script
// there that refuses to run and checks how the failure is reported.
TEST(StreamCaptureRunTest, APlaylistLinkedFromThePageIsCapturedAndLoggedComplete) {
    QTemporaryDir work;
    // QTemporaryDir gives access to its owner alone. Opening just the save folder later would not
    // be enough, since reaching it also needs access to the folder above.
    OpenToEveryone(work.path());
    const QString wrapper = WriteVlcWrapper(work.filePath("bin"));
    ASSERT_FALSE(wrapper.isEmpty())
        << "VLC is not installed (scripts/install-deps installs vlc-bin and vlc-plugin-base)";
    const QByteArray sound = ToneWithVlc(work.filePath("media"), 2, "mp3", "raw");
    // Without sound the size check at the end would compare 0 with 0 and pass.
    ASSERT_FALSE(sound.isEmpty());

    TestSite site;
    site.file("/media/tone.mp3", sound, {.contentType = "audio/mpeg"});
    site.page("/r/radio.asx",
              "<ASX version=\"3.0\"><Entry><Ref href=\"" + site.url("/media/tone.mp3") +
                  "\"/></Entry></ASX>",
              {.contentType = "video/x-ms-asf"});
    site.page("/r/index.html", "<a href=\"radio.asx\">今日の放送</a>");
    const QString save = work.filePath("save");
    QDir().mkpath(save);
    OpenToEveryone(save);

    ProgramHome home;
    // ProgramHome sets XDG_DATA_HOME to data, so this is where a user's own desktop entries
    // belong. %U is the entry's place marker for a list of URLs.
    home.write("data/applications/vlc.desktop",
               "[Desktop Entry]\nType=Application\nName=VLC media player\nExec=" +
                   wrapper.toUtf8() + " %U\n");
    // The pattern matches the playlist and not the sound file, and save_path is absolute, so the
    // result lands outside the program folder.
    home.writeText("lists/radio.dat",
                   "1 description = ラジオ\r\n1 root = " + site.url("/r/index.html") +
                       "\r\n1 file_pattern = .asx\r\n1 depth = 1\r\n1 save_path = " + save +
                       "\r\n");
    const ProgramEnd end =
        RunProgram(home.environment(), {"-f", home.path("lists/radio.dat"), "-a", "-q"});

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.toStdString();
    const QString log = DecodeFileText(BytesOf(home.programFolder() + "/log.txt"));
    // The log names the playlist's address, while the saved file checked below is named after the
    // stream.
    EXPECT_TRUE(log.contains("  o Complete\r\n    " + site.url("/r/radio.asx")))
        << log.toStdString();
    EXPECT_EQ(QDir(save).entryList(QDir::Files), QStringList{"tone.mp3"});
    // The stream copied unchanged, frame by frame.
    EXPECT_NEAR(double(fileBytes(save + "/tone.mp3").size()), double(sound.size()),
                sound.size() * 0.05);
}

// The site has no /media/tone.mp3, because the script ends before anything could fetch it.
TEST(StreamCaptureRunTest, AVlcThatRefusesToRunStopsTheCaptureWithItsReason) {
    TestSite site;
    site.page("/r/radio.asx", "<asx><ref href=\"" + site.url("/media/tone.mp3") + "\"/></asx>");
    site.page("/r/index.html", "<a href=\"radio.asx\">今日の放送</a>");
    ProgramHome home;
    // What Debian's VLC says when root starts it.
    home.write("tools/vlc", "#!/bin/sh\necho 'VLC is not supposed to be run as root. Sorry.' >&2\n"
                            "exit 1\n");
    // A newly written file is not executable, and without this the script could not start and give
    // its reason.
    QFile::setPermissions(home.path("tools/vlc"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    home.write("data/applications/vlc.desktop",
               "[Desktop Entry]\nType=Application\nName=VideoLAN VLC\nExec=" +
                   home.path("tools/vlc").toUtf8() + " %U\n");
    home.writeText("lists/radio.dat",
                   "1 description = ラジオ\r\n1 root = " + site.url("/r/index.html") +
                       "\r\n1 file_pattern = .asx\r\n1 depth = 1\r\n");
    const ProgramEnd end =
        RunProgram(home.environment(), {"-f", home.path("lists/radio.dat"), "-a", "-q"});

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1);
    const QString errors = QString::fromLocal8Bit(end.errors);
    // The text after the colon is what the script wrote to its stderr, so the program has to read
    // that and pass it on, and do so once.
    EXPECT_EQ(errors.count("VLC が起動しません: VLC is not supposed to be run as root. Sorry."), 1)
        << errors.toStdString();
    const QString log = DecodeFileText(BytesOf(home.programFolder() + "/log.txt"));
    // The log calls this fatal, yet the exit status is 1, not the 2 of a start-up error.
    EXPECT_TRUE(log.contains("  x Error - fatal")) << log.toStdString();
}

} // namespace
} // namespace quarrix::test
