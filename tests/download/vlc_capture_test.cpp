// Streams captured by Debian's VLC from a local server, through the download engine: the copy and
// its container, the MP3 transcode, cancel, sources that end at once, are empty or are no media, an
// address that tries to smuggle options in, and what VLC is given to open and where it runs.
#include "capture/captured_file.h"
#include "download/site_download.h"
#include "engine_fixture.h"
#include "platform/av_media_length.h"
#include "support/scoped_env.h"
#include "support/test_vlc.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace quarrix {
namespace {

// The length asked of the encoder and the length each saved sound is measured against. Encoders
// and containers round it, so the cases compare with a margin, not for equality.
constexpr double kToneSeconds = 3;

// The sounds every case serves, made once with VLC's own transcoder.
struct Media {
    // Holds all the sounds and the wrapper script. QTemporaryDir removes its folder when
    // destroyed, so the paths below are good only as long as this object lives.
    QTemporaryDir dir;
    // Empty when VLC is not installed, which SetUp turns into a failure with a hint.
    QString wrapper;
    QByteArray mp3;
    QByteArray wma;
    QString secretFile; // a file of the user's that VLC could read
    // A run of bytes from inside secretFile, which expectNoSecretSaved looks for in whatever was
    // saved.
    QByteArray secretPiece;
};
// Made by SetUpTestSuite and freed by TearDownTestSuite, so it may be used only while the suite
// runs.
Media* media = nullptr;

// Puts a recording script in VLC's place for each case, then lets DownloadSelectedFiles run the
// real program through it. A case serves a sound, lists a file that leads to it, runs the
// download, and reads the log, the marks, the saved files and the recorded starts.
class VlcCaptureTest : public test::EngineTest {
protected:
    // Encoding is done once for the whole suite. Nothing is asserted here: a sound that could not
    // be made stays empty, and SetUp reports it in each case.
    static void SetUpTestSuite() {
        media = new Media;
        test::OpenToEveryone(media->dir.path());
        media->wrapper = test::WriteVlcWrapper(media->dir.filePath("bin"));
        media->mp3 = test::ToneWithVlc(media->dir.filePath("mp3"), int(kToneSeconds), "mp3", "raw");
        media->wma =
            test::ToneWithVlc(media->dir.filePath("wma"), int(kToneSeconds), "wma2", "asf");
        const QByteArray secret = test::ToneWav(4);
        media->secretFile = media->dir.filePath("private/secret.wav");
        QDir().mkpath(media->dir.filePath("private"));
        test::plantFile(media->secretFile, secret);
        test::OpenToEveryone(media->dir.filePath("private"));
        // In Qt's flags 0x6644 is read and write for the owner and read for group and others. The
        // file must be readable to VLC, or the case about a local file would pass merely because
        // access was refused.
        QFile::setPermissions(media->secretFile, QFile::Permissions(0x6644));
        // Offset 20000 is well past the WAV header, so the 400 bytes are sound data that a saved
        // copy would carry, even one with a different header.
        media->secretPiece = secret.mid(20000, 400);
    }
    static void TearDownTestSuite() {
        delete media;
        media = nullptr;
    }

    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_FALSE(media->wrapper.isEmpty())
            << "VLC is not installed (scripts/install-deps installs vlc-bin and vlc-plugin-base)";
        ASSERT_FALSE(media->mp3.isEmpty()) << "VLC could not make the MP3 sound";
        ASSERT_FALSE(media->wma.isEmpty()) << "VLC could not make the WMA sound";
        // The waits of the capture are real ones here: VLC runs at its own pace.
        setYieldPort(nullptr);
        // TearDown clears this port again, so it does not stay set after the case.
        installPlatformMediaLength();
        // VLC is installed for this test alone, under its desktop entry.
        ASSERT_TRUE(desktopData.isValid());
        ASSERT_TRUE(QDir().mkpath(desktopData.filePath("applications")));
        // Each start of VLC is noted: where it runs, what that folder holds, what it is given.
        ASSERT_TRUE(startsDir.isValid());
        // The script appends to starts.txt, so several starts add up: a line with cwd=, one with
        // entries=, then one arg= line per argument. The quoted "$@" keeps an argument with blanks
        // in one piece. With exec the wrapper takes over the shell's process, so signals and the
        // exit status pass straight between it and the engine.
        const QString recorder = startsDir.filePath("vlc");
        test::plantFile(recorder, "#!/bin/sh\n{ echo \"cwd=$(pwd)\"; echo \"entries=$(ls -A)\"; "
                                  "for a in \"$@\"; do echo \"arg=$a\"; done; } >> " +
                                      QFile::encodeName(startsDir.filePath("starts.txt")) +
                                      "\nexec " + QFile::encodeName(media->wrapper) + " \"$@\"\n");
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Exec names the recorder, so whoever looks VLC up by its desktop entry starts the script.
        // %U is the entry's placeholder for a list of addresses.
        test::plantFile(desktopData.filePath("applications/vlc.desktop"),
                        "[Desktop Entry]\nType=Application\nName=VLC media player\nExec=" +
                            recorder.toUtf8() + " --started-from-file %U\n");
        // The user's data folder is searched for desktop entries first. The system list below
        // points at a folder that is never created, so a VLC entry installed on the machine cannot
        // be picked instead.
        env.set("XDG_DATA_HOME", desktopData.path().toLocal8Bit());
        env.set("XDG_DATA_DIRS", desktopData.filePath("none").toLocal8Bit());
        test::OpenToEveryone(saveDir.path());
        appSettings().streamingTool = 0;
        addSite("Radio", site.url("/a/index.html"));
    }
    void TearDown() override {
        setMediaLengthPort(nullptr);
        EngineTest::TearDown();
    }

    // A playlist at /a/<name> whose one entry is the stream at `streamPath`, written as the
    // attribute value it is.
    void playlist(const QString& name, const QString& streamPath) {
        QString reference = site.url(streamPath);
        // The ampersand must be replaced first. The other way round, the quote's own &quot; would
        // become &amp;quot; and the address would be read back wrongly.
        reference.replace("&", "&amp;").replace("\"", "&quot;");
        site.page("/a/" + name,
                  "<ASX version=\"3.0\"><Entry><Ref href=\"" + reference + "\"/></Entry></ASX>",
                  {.contentType = "video/x-ms-asf"});
        // Lists this one name only. A case that needs two files in one run writes its pages itself
        // and calls listFiles once.
        listFiles(site.url("/a/index.html"), {name});
    }

    // The lines the recording wrapper wrote, one start after the other.
    QStringList starts() const {
        // The recorder creates the file at its first start, so a missing file means VLC was not
        // started, and an empty list says just that.
        if (!QFile::exists(startsDir.filePath("starts.txt")))
            return {};
        return QString::fromUtf8(test::fileBytes(startsDir.filePath("starts.txt")))
            .split(u'\n', Qt::SkipEmptyParts);
    }
    // No file the capture left holds a piece of the user's own file.
    void expectNoSecretSaved() const {
        // With nothing saved the loop checks nothing, so a case that expects an empty folder has
        // to assert that as well.
        for (const QString& entry : savedEntries())
            EXPECT_FALSE(test::fileBytes(saved(entry)).contains(media->secretPiece))
                << entry.toStdString();
    }

    QTemporaryDir desktopData;
    // Holds the recorder and its notes, apart from the save folder, so they do not show up among
    // the saved files.
    QTemporaryDir startsDir;
    test::ScopedEnv env;
};

TEST_F(VlcCaptureTest, TheSameExtensionIsCopiedWholeAndVlcEndsByItself) {
    site.file("/media/tone.mp3", media->mp3, {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/tone.mp3");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  o Complete\r\n    " + site.url("/a/radio.asx")))
        << logText().toStdString();
    EXPECT_EQ(mark(0), "o");
    // The saved name comes from the stream's address, not from radio.asx, while the log and the
    // mark belong to the listed playlist.
    EXPECT_NEAR(MediaLengthSeconds(saved("tone.mp3")), kToneSeconds, 0.2);
    // One request in all: VLC reads from a pipe and does not ask the server a second time.
    EXPECT_EQ(site.requests("/media/tone.mp3"), 1);
}

TEST_F(VlcCaptureTest, AWmaSavedAsMp3IsTranscodedAndEndsByTheStallRule) {
    // With this setting the stream tone.wma is saved as tone.mp3, so the source and the target
    // differ and a plain copy will not do.
    appSettings().vlcWmaToMp3 = 1;
    // Served over about two seconds, so VLC shows its progress before the stream ends.
    site.file("/media/tone.wma", media->wma,
              {.contentType = "audio/x-ms-wma", .pieceBytes = 2048, .pieceDelayMs = 150});
    playlist("radio.asx", "/media/tone.wma");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  o Complete\r\n")) << logText().toStdString();
    EXPECT_EQ(savedEntries(), QStringList{"tone.mp3"});
    // The margin is wider than the 0.2 of the plain copy, since encoding again to MP3 can add
    // padding.
    EXPECT_NEAR(MediaLengthSeconds(saved("tone.mp3")), kToneSeconds, 0.3);
    // MP3 frames, whatever came in.
    const QByteArray bytes = test::fileBytes(saved("tone.mp3"));
    ASSERT_GE(bytes.size(), 2);
    // An MPEG audio frame starts with eight set bits. A WMA stream copied unchanged under the new
    // name would start with 0x30 and fail here.
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
}

TEST_F(VlcCaptureTest, CancelDuringACaptureLeavesNoFile) {
    site.file("/media/tone.mp3", media->mp3,
              {.contentType = "audio/mpeg", .pieceBytes = 1024, .pieceDelayMs = 250});
    playlist("radio.asx", "/media/tone.mp3");
    // The timer must be armed before the call below, which returns only when the run is over. At
    // 1024 bytes every 250 ms about 12 kB have been sent after 3 seconds, so the sound must be
    // larger than that for the cancel to fall inside the capture.
    QTimer::singleShot(3000, [] { cmdCancel_Click(); });
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  x Cancel - imperfect -3\r\n    " + site.url("/a/radio.asx")))
        << logText().toStdString();
    EXPECT_EQ(mark(0), "x");
    EXPECT_TRUE(savedEntries().isEmpty()) << savedEntries().join(' ').toStdString();
    // Shows that the stream was already flowing, so the cancel met a running capture and not one
    // still to begin.
    EXPECT_GT(site.streamedBytes("/media/tone.mp3"), 0);
}

TEST_F(VlcCaptureTest, ASourceThatEndsAtOnceIsImperfect) {
    // The server answers properly but with no bytes, which must count as an error and not as a
    // complete, empty file.
    site.file("/media/none.mp3", QByteArray(), {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/none.mp3");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  x Error - imperfect -3\r\n    " + site.url("/a/radio.asx")))
        << logText().toStdString();
    EXPECT_EQ(mark(0), "x");
    EXPECT_TRUE(savedEntries().isEmpty()) << savedEntries().join(' ').toStdString();
}

TEST_F(VlcCaptureTest, WmaAndWmvKeptAsTheyAreAreCopiedInTheirAsfContainer) {
    appSettings().vlcWmaToMp3 = 0;
    site.file("/media/tone.wma", media->wma, {.contentType = "audio/x-ms-wma"});
    // This file is listed directly, without a playlist. WMA and WMV share the ASF container, so
    // the same bytes serve for both.
    site.file("/a/clip.wmv", media->wma, {.contentType = "video/x-ms-wmv"});
    site.page("/a/radio.asx",
              "<ASX version=\"3.0\"><Entry><Ref href=\"" + site.url("/media/tone.wma") +
                  "\"/></Entry></ASX>",
              {.contentType = "video/x-ms-asf"});
    listFiles(site.url("/a/index.html"), {"radio.asx", "clip.wmv"});
    DownloadSelectedFiles(window);
    EXPECT_EQ(logText().count("  o Complete"), 2) << logText().toStdString();
    EXPECT_EQ(savedEntries(), (QStringList{"clip.wmv", "tone.wma"}));
    // The first eight bytes of an ASF file.
    const QByteArray asfHeader("\x30\x26\xB2\x75\x8E\x66\xCF\x11", 8);
    // As long as the sound served, measured the same way.
    test::plantFile(startsDir.filePath("served.wma"), media->wma);
    const double served = MediaLengthSeconds(startsDir.filePath("served.wma"));
    // If the length could not be measured, 0 would be compared with 0 below and prove nothing.
    ASSERT_GT(served, 0);
    for (const QString& name : {QStringLiteral("clip.wmv"), QStringLiteral("tone.wma")}) {
        EXPECT_NEAR(MediaLengthSeconds(saved(name)), served, 0.1) << name.toStdString();
        EXPECT_TRUE(test::fileBytes(saved(name)).startsWith(asfHeader)) << name.toStdString();
    }
}

TEST_F(VlcCaptureTest, VlcIsGivenNothingButThePipeAndRunsInAnEmptyFolderOfItsOwn) {
    site.file("/media/tone.mp3", media->mp3, {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/tone.mp3");
    // A file in the program's folder, so that a VLC run there would list it after entries=.
    test::plantFile(programDir.filePath("earlier.mp3"), media->mp3);
    DownloadSelectedFiles(window);
    ASSERT_TRUE(logText().contains("  o Complete")) << logText().toStdString();
    const QStringList lines = starts();
    ASSERT_FALSE(lines.isEmpty());
    // Drops the four characters of "cwd="; "arg=" below is just as long.
    const QString cwd = lines[0].mid(4);
    EXPECT_NE(cwd, programDir.path());
    EXPECT_FALSE(cwd.startsWith(saveDir.path()));
    // ls -A prints nothing for an empty folder. Further entries, or a second start, would add
    // lines without arg= and stop the loop below.
    EXPECT_EQ(lines[1], "entries=");
    int items = 0;
    for (const QString& line : lines.mid(2)) {
        ASSERT_TRUE(line.startsWith("arg=")) << line.toStdString();
        const QString argument = line.mid(4);
        // The one thing VLC opens is the pipe; the one path it gets is where it writes.
        EXPECT_FALSE(argument.contains("http") || argument.contains("file:") ||
                     argument.contains(programDir.path()))
            << argument.toStdString();
        if (argument.startsWith("fd://")) {
            ++items;
        } else if (!argument.startsWith("#std{")) {
            // A plain copy has an output chain that begins with #std{, and that argument may hold
            // a path. The remaining ones may not contain a slash, apart from the item that makes
            // VLC quit.
            EXPECT_FALSE(argument.contains(u'/') && argument != "vlc://quit")
                << argument.toStdString();
        }
    }
    EXPECT_EQ(items, 1);
    EXPECT_FALSE(QDir(cwd).exists()) << "the folder goes with the capture";
}

TEST_F(VlcCaptureTest, APlaylistWithoutAnAddressIsNothingToFetchAndVlcIsNeverStarted) {
    // A sound lying in the program's folder, which must not be taken up in place of the missing
    // address.
    test::plantFile(programDir.filePath("earlier.mp3"), media->mp3);
    site.page("/a/play.php", "<ASX version=\"3.0\"><entry></entry></ASX>");
    listFiles(site.url("/a/index.html"), {"play.php"});
    DownloadSelectedFiles(window);
    // An entry without an address gives a skip and the mark "?", not an error with "x".
    EXPECT_TRUE(logText().contains("  ? Skip - None\r\n    " + site.url("/a/play.php")))
        << logText().toStdString();
    EXPECT_EQ(mark(0), "?");
    EXPECT_TRUE(starts().isEmpty());
    EXPECT_TRUE(savedEntries().isEmpty()) << savedEntries().join(' ').toStdString();
}

TEST_F(VlcCaptureTest, AnHtmlPageIsNoPlaylistAndItsLinksAreNotFetched) {
    site.page("/a/play.php", "<!DOCTYPE html><html><head><link rel=\"stylesheet\" href=\"" +
                                 site.url("/a/style.css") + "\"></head><body><a href=\"" +
                                 site.url("/media/tone.mp3") + "\">x</a></body></html>");
    // The linked sound is really served, so a link followed by mistake would succeed and show up
    // in the counts below.
    site.file("/media/tone.mp3", media->mp3, {.contentType = "audio/mpeg"});
    listFiles(site.url("/a/index.html"), {"play.php"});
    DownloadSelectedFiles(window);
    EXPECT_FALSE(logText().contains("  o Complete")) << logText().toStdString();
    EXPECT_EQ(site.requests("/a/style.css"), 0);
    EXPECT_EQ(site.requests("/media/tone.mp3"), 0);
    EXPECT_TRUE(starts().isEmpty()) << "a page is no media for VLC";
    EXPECT_TRUE(savedEntries().isEmpty()) << savedEntries().join(' ').toStdString();
}

TEST_F(VlcCaptureTest, AFailedCaptureLeavesNothingAndTheNextRunCapturesAgain) {
    // It begins like MP3 and holds none.
    site.file("/media/tone.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(8192, '\0'),
              {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/tone.mp3");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  x Error - imperfect -3")) << logText().toStdString();
    EXPECT_TRUE(savedEntries().isEmpty()) << savedEntries().join(' ').toStdString();

    site.file("/media/tone.mp3", media->mp3, {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/tone.mp3");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  o Complete\r\n")) << logText().toStdString();
    EXPECT_EQ(savedEntries(), QStringList{"tone.mp3"});
    // Equal byte for byte, so nothing of the failed first run is left in the file.
    EXPECT_EQ(test::fileBytes(saved("tone.mp3")), media->mp3);
}

TEST_F(VlcCaptureTest, AFailedOrCancelledCaptureOverAnEarlierFileKeepsThatFile) {
    // Overwriting is allowed here, so the capture may replace tone.mp3, but only once it has
    // succeeded.
    urlList.controls.ChkOverWrite.setChecked(true);
    test::plantFile(saved("tone.mp3"), media->mp3);
    // The length 10 is needed because the tag holds zero bytes: without it QByteArray would stop
    // at the first one and keep only four bytes.
    site.file("/media/tone.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10) + QByteArray(8192, '\0'),
              {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/tone.mp3");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  x Error - imperfect -3")) << logText().toStdString();
    EXPECT_EQ(savedEntries(), QStringList{"tone.mp3"});
    EXPECT_EQ(test::fileBytes(saved("tone.mp3")), media->mp3);

    site.file("/media/tone.mp3", media->mp3,
              {.contentType = "audio/mpeg", .pieceBytes = 1024, .pieceDelayMs = 250});
    playlist("radio.asx", "/media/tone.mp3");
    QTimer::singleShot(3000, [] { cmdCancel_Click(); });
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  x Cancel - imperfect -3")) << logText().toStdString();
    EXPECT_EQ(savedEntries(), QStringList{"tone.mp3"});
    // The stream carries the same sound as the earlier file, but a cancelled capture would have
    // only part of it, so a replaced file would still differ.
    EXPECT_EQ(test::fileBytes(saved("tone.mp3")), media->mp3);
}

TEST_F(VlcCaptureTest, AStreamThatIsAPlaylistNamingALocalFileIsNeverFollowed) {
    const QByteArray list =
        "#EXTM3U\n#EXTINF:4,x\n" + QUrl::fromLocalFile(media->secretFile).toEncoded() + "\n";
    // Plain, and behind a tag that makes it pass for MP3: VLC reads past such a tag itself.
    site.file("/media/plain.mp3", list, {.contentType = "audio/mpeg"});
    site.file("/media/tagged.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10) + list,
              {.contentType = "audio/mpeg"});
    site.page("/a/radio.asx",
              "<asx><entry><ref href=\"" + site.url("/media/plain.mp3") + "\"/></entry></asx>",
              {.contentType = "video/x-ms-asf"});
    site.page("/a/other.asx",
              "<asx><entry><ref href=\"" + site.url("/media/tagged.mp3") + "\"/></entry></asx>",
              {.contentType = "video/x-ms-asf"});
    listFiles(site.url("/a/index.html"), {"radio.asx", "other.asx"});
    DownloadSelectedFiles(window);
    // Both disguises must fail, the bare list and the one behind the tag.
    EXPECT_EQ(logText().count("  x Error - imperfect -3"), 2) << logText().toStdString();
    EXPECT_TRUE(savedEntries().isEmpty()) << savedEntries().join(' ').toStdString();
    expectNoSecretSaved();
}

TEST_F(VlcCaptureTest, AnAddressWithQuotesBlanksAndOptionsIsCapturedFromExactlyThatAddress) {
    // No "/" (it would end the name) and no "#" (it would begin the address's fragment).
    const QString path =
        QStringLiteral("/m/a \"b\" --no-sout --sout=std{dst=x} $(touch pwned);`id` 'c'.mp3");
    site.file(path, media->mp3, {.contentType = "audio/mpeg"});
    // The quotes in the name rely on the escaping in playlist; unescaped they could end the href
    // early.
    playlist("radio.asx", path);
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  o Complete\r\n")) << logText().toStdString();
    int asked = 0;
    // Requests arrive percent-encoded. Decoded, the target must equal the whole path, so an
    // address cut at a blank or a quote is not counted.
    for (const test::SeenRequest& request : site.seen())
        asked += QUrl::fromPercentEncoding(request.target) == path ? 1 : 0;
    EXPECT_EQ(asked, 1);
    // The whole name is the saved file's, and nothing else was written or run.
    EXPECT_EQ(savedEntries(), QStringList{path.mid(3)});
    // A shell that ran the $(touch pwned) part would create this file, and an option taken from
    // the name would write to x.
    EXPECT_FALSE(QFile::exists(programDir.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(programDir.filePath("x")));
}

} // namespace
} // namespace quarrix
