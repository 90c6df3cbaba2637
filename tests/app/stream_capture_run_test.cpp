// An unattended run whose page links a playlist: the stream behind it is captured by VLC, and
// nothing but the address the program chose reaches VLC, whatever the server answers it.
#include "core/text_file.h"
#include "program_process.h"
#include "support/file_bytes.h"
#include "support/test_server.h"
#include "support/test_vlc.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

TEST(StreamCaptureRunTest, APlaylistLinkedFromThePageIsCapturedAndLoggedComplete) {
    QTemporaryDir work;
    OpenToEveryone(work.path());
    const QString wrapper = WriteVlcWrapper(work.filePath("bin"));
    ASSERT_FALSE(wrapper.isEmpty())
        << "VLC is not installed (scripts/install-deps installs vlc-bin and vlc-plugin-base)";
    const QByteArray sound = ToneWithVlc(work.filePath("media"), 2, "mp3", "raw");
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
    home.addApplication("vlc", "VLC media player", wrapper + " %U");
    const QString list =
        home.writeList("lists/radio.dat", {{"ラジオ", site.url("/r/index.html"), ".asx", save}});
    const ProgramEnd end = RunProgram(home.environment(), {"-f", list, "-a", "-q"});

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 0) << end.errors.toStdString();
    const QString log = DecodeFileText(BytesOf(home.programFolder() + "/log.txt"));
    EXPECT_TRUE(log.contains("  o Complete\r\n    " + site.url("/r/radio.asx")))
        << log.toStdString();
    EXPECT_EQ(QDir(save).entryList(QDir::Files), QStringList{"tone.mp3"});
    // The stream copied unchanged, frame by frame.
    EXPECT_NEAR(double(fileBytes(save + "/tone.mp3").size()), double(sound.size()),
                sound.size() * 0.05);
}

TEST(StreamCaptureRunTest, AVlcThatRefusesToRunStopsTheCaptureWithItsReason) {
    TestSite site;
    // VLC is started once the stream is there and is media.
    site.file("/media/tone.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(4096, '\0'),
              {.contentType = "audio/mpeg"});
    site.page("/r/radio.asx", "<asx><ref href=\"" + site.url("/media/tone.mp3") + "\"/></asx>");
    site.page("/r/index.html", "<a href=\"radio.asx\">今日の放送</a>");
    ProgramHome home;
    // What Debian's VLC says when root starts it.
    const QString vlc = home.writeProgram(
        "tools/vlc",
        "#!/bin/sh\necho 'VLC is not supposed to be run as root. Sorry.' >&2\nexit 1\n");
    home.addApplication("vlc", "VideoLAN VLC", vlc + " %U");
    const QString list =
        home.writeList("lists/radio.dat", {{"ラジオ", site.url("/r/index.html"), ".asx"}});
    const ProgramEnd end = RunProgram(home.environment(), {"-f", list, "-a", "-q"});

    ASSERT_TRUE(end.ended);
    EXPECT_EQ(end.exitCode, 1);
    const QString errors = QString::fromLocal8Bit(end.errors);
    EXPECT_EQ(errors.count("VLC が起動しません: VLC is not supposed to be run as root. Sorry."), 1)
        << errors.toStdString();
    const QString log = DecodeFileText(BytesOf(home.programFolder() + "/log.txt"));
    EXPECT_TRUE(log.contains("  x Error - fatal")) << log.toStdString();
}

// Every file below `folder`, hidden ones included.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    for (int guard = 0; it.hasNext() && guard < 1000; ++guard)
        files.append(it.next());
    return files;
}

TEST(StreamCaptureRunTest, RedirectsPlaylistsAndFoldersNeverLetVlcReadALocalFile) {
    QTemporaryDir work;
    OpenToEveryone(work.path());
    const QString wrapper = WriteVlcWrapper(work.filePath("bin"));
    ASSERT_FALSE(wrapper.isEmpty())
        << "VLC is not installed (scripts/install-deps installs vlc-bin and vlc-plugin-base)";
    const QByteArray sound = ToneWithVlc(work.filePath("media"), 2, "mp3", "raw");
    ASSERT_FALSE(sound.isEmpty());
    // A file of the user's that VLC, running as the user, could read.
    const QString secretFolder = work.filePath("private");
    QDir().mkpath(secretFolder);
    OpenToEveryone(secretFolder);
    const QByteArray secret = ToneWav(4);
    const QString secretFile = secretFolder + "/secret.wav";
    {
        QFile out(secretFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(secret);
    }
    QFile::setPermissions(secretFile, QFile::Permissions(0x6644));
    const QByteArray secretPiece = secret.mid(20000, 400);
    const QString secretUrl = QUrl::fromLocalFile(secretFile).toString();
    const QString folderUrl = QUrl::fromLocalFile(secretFolder).toString() + "/";

    TestSite site;
    const auto playlistOf = [&site](const QString& path) {
        return "<ASX version=\"3.0\"><Entry><Ref href=\"" + site.url(path) + "\"/></Entry></ASX>";
    };
    const QByteArray m3u = "#EXTM3U\n#EXTINF:4,x\n" + secretUrl.toUtf8() + "\n";
    // 1: a playlist's stream redirects to the file.
    site.page("/1/index.html", "<a href=\"radio.asx\">1</a>");
    site.page("/1/radio.asx", playlistOf("/1/go.mp3"), {.contentType = "video/x-ms-asf"});
    site.redirect("/1/go.mp3", secretUrl);
    // 2: a listed .wmv redirects to it.
    site.page("/2/index.html", "<a href=\"clip.wmv\">2</a>");
    site.redirect("/2/clip.wmv", secretUrl);
    // 3: the stream is a playlist naming the file, for VLC only.
    site.page("/3/index.html", "<a href=\"radio.asx\">3</a>");
    site.page("/3/radio.asx", playlistOf("/3/live.mp3"), {.contentType = "video/x-ms-asf"});
    site.file("/3/live.mp3", sound,
              {.contentType = "audio/mpeg", .forAgent = "VLC", .agentBody = m3u});
    // 4: a redirect to the folder that holds it.
    site.page("/4/index.html", "<a href=\"radio.asx\">4</a>");
    site.page("/4/radio.asx", playlistOf("/4/all.mp3"), {.contentType = "video/x-ms-asf"});
    site.redirect("/4/all.mp3", folderUrl);
    // 5: the stream is that playlist for everyone.
    site.page("/5/index.html", "<a href=\"radio.asx\">5</a>");
    site.page("/5/radio.asx", playlistOf("/5/list.mp3"), {.contentType = "video/x-ms-asf"});
    site.file("/5/list.mp3", m3u, {.contentType = "audio/mpeg"});

    const QString save = work.filePath("save");
    QList<ListRow> rows;
    for (int row = 1; row <= 5; ++row) {
        const QString folder = save + QStringLiteral("/%1").arg(row);
        QDir().mkpath(folder);
        OpenToEveryone(folder);
        rows.append({QStringLiteral("case %1").arg(row),
                     site.url(QStringLiteral("/%1/index.html").arg(row)),
                     row == 2 ? ".wmv" : ".asx", folder});
    }
    ProgramHome home;
    home.addApplication("vlc", "VLC media player", wrapper + " %U");
    const ProgramEnd end = RunProgram(
        home.environment(), {"-f", home.writeList("lists/attacks.dat", rows), "-a", "-q"});

    ASSERT_TRUE(end.ended);
    const QString log = DecodeFileText(BytesOf(home.programFolder() + "/log.txt"));
    for (const QString& file : filesBelow(save) + filesBelow(home.programFolder()))
        EXPECT_FALSE(fileBytes(file).contains(secretPiece)) << file.toStdString();
    // Only the stream the program was given reached the save folder.
    EXPECT_EQ(filesBelow(save), QStringList{save + "/3/live.mp3"}) << log.toStdString();
    EXPECT_EQ(fileBytes(save + "/3/live.mp3"), sound);
    EXPECT_EQ(log.count("  o Complete"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("  o Complete\r\n    " + site.url("/3/radio.asx")))
        << log.toStdString();
    // VLC itself asked the server for nothing.
    for (const SeenRequest& request : site.seen())
        EXPECT_FALSE(request.header("User-Agent").contains("VLC")) << request.target.toStdString();
}

} // namespace
} // namespace quarrix::test
