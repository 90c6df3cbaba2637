// An unattended run whose page links a playlist: the stream behind it is captured by VLC, and
// nothing but the address the program chose reaches VLC, whatever the server answers it.
#include "core/text_file.h"
#include "support/file_bytes.h"
#include "support/test_server.h"
#include "vlc_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace quarrix::test {
namespace {

using StreamCaptureRunTest = VlcRun;

TEST_F(StreamCaptureRunTest, APlaylistLinkedFromThePageIsCapturedAndLoggedComplete) {
    TestSite site;
    site.file("/media/tone.mp3", sound, {.contentType = "audio/mpeg"});
    site.page("/r/radio.asx",
              "<ASX version=\"3.0\"><Entry><Ref href=\"" + site.url("/media/tone.mp3") +
                  "\"/></Entry></ASX>",
              {.contentType = "video/x-ms-asf"});
    site.page("/r/index.html", "<a href=\"radio.asx\">今日の放送</a>");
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

// Every file below `folder`, hidden ones included.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    for (int guard = 0; it.hasNext() && guard < 1000; ++guard)
        files.append(it.next());
    return files;
}

TEST_F(StreamCaptureRunTest,
       RedirectsPlaylistsAndFoldersNeverLetVlcReadALocalFile) { // A file of the user's that VLC,
                                                                // running as the user, could read.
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

    QList<ListRow> rows;
    for (int row = 1; row <= 5; ++row) {
        const QString folder = save + QStringLiteral("/%1").arg(row);
        QDir().mkpath(folder);
        OpenToEveryone(folder);
        rows.append({QStringLiteral("case %1").arg(row),
                     site.url(QStringLiteral("/%1/index.html").arg(row)),
                     row == 2 ? ".wmv" : ".asx", folder});
    }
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
