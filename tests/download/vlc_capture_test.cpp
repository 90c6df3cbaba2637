// Streams captured by Debian's VLC from a local server, through the download engine: the duplicate
// line, the MP3 transcode, cancel, a source that ends at once and an address that tries to smuggle
// options in.
#include "capture/captured_file.h"
#include "download/site_download.h"
#include "engine_fixture.h"
#include "platform/av_media_length.h"
#include "support/scoped_env.h"
#include "support/test_vlc.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace quarrix {
namespace {

constexpr double kToneSeconds = 3;

// The sounds every case serves, made once with VLC's own transcoder.
struct Media {
    QTemporaryDir dir;
    QString wrapper;
    QByteArray mp3;
    QByteArray wma;
};
Media* media = nullptr;

class VlcCaptureTest : public test::EngineTest {
protected:
    static void SetUpTestSuite() {
        media = new Media;
        test::OpenToEveryone(media->dir.path());
        media->wrapper = test::WriteVlcWrapper(media->dir.filePath("bin"));
        media->mp3 = test::ToneWithVlc(media->dir.filePath("mp3"), int(kToneSeconds), "mp3", "raw");
        media->wma =
            test::ToneWithVlc(media->dir.filePath("wma"), int(kToneSeconds), "wma2", "asf");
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
        installPlatformMediaLength();
        // VLC is installed for this test alone, under its desktop entry.
        ASSERT_TRUE(desktopData.isValid());
        ASSERT_TRUE(QDir().mkpath(desktopData.filePath("applications")));
        test::plantFile(desktopData.filePath("applications/vlc.desktop"),
                        "[Desktop Entry]\nType=Application\nName=VLC media player\nExec=" +
                            media->wrapper.toUtf8() + " --started-from-file %U\n");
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
        reference.replace("&", "&amp;").replace("\"", "&quot;");
        site.page("/a/" + name,
                  "<ASX version=\"3.0\"><Entry><Ref href=\"" + reference + "\"/></Entry></ASX>",
                  {.contentType = "video/x-ms-asf"});
        listFiles(site.url("/a/index.html"), {name});
    }

    QTemporaryDir desktopData;
    test::ScopedEnv env;
};

TEST_F(VlcCaptureTest, TheSameExtensionIsCopiedWholeAndVlcEndsByItself) {
    site.file("/media/tone.mp3", media->mp3, {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/tone.mp3");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  o Complete\r\n    " + site.url("/a/radio.asx")))
        << logText().toStdString();
    EXPECT_EQ(mark(0), "o");
    EXPECT_NEAR(MediaLengthSeconds(saved("tone.mp3")), kToneSeconds, 0.2);
    EXPECT_EQ(site.requests("/media/tone.mp3"), 1);
}

TEST_F(VlcCaptureTest, AWmaSavedAsMp3IsTranscodedAndEndsByTheStallRule) {
    appSettings().vlcWmaToMp3 = 1;
    // Served over about two seconds, so VLC shows its progress before the stream ends.
    site.file("/media/tone.wma", media->wma,
              {.contentType = "audio/x-ms-wma", .pieceBytes = 2048, .pieceDelayMs = 150});
    playlist("radio.asx", "/media/tone.wma");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  o Complete\r\n")) << logText().toStdString();
    EXPECT_EQ(savedEntries(), QStringList{"tone.mp3"});
    EXPECT_NEAR(MediaLengthSeconds(saved("tone.mp3")), kToneSeconds, 0.3);
    // MP3 frames, whatever came in.
    const QByteArray bytes = test::fileBytes(saved("tone.mp3"));
    ASSERT_GE(bytes.size(), 2);
    EXPECT_EQ(quint8(bytes[0]), 0xFF);
}

TEST_F(VlcCaptureTest, CancelDuringACaptureLeavesNoFile) {
    site.file("/media/tone.mp3", media->mp3,
              {.contentType = "audio/mpeg", .pieceBytes = 1024, .pieceDelayMs = 250});
    playlist("radio.asx", "/media/tone.mp3");
    QTimer::singleShot(3000, [] { cmdCancel_Click(); });
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  x Cancel - imperfect -3\r\n    " + site.url("/a/radio.asx")))
        << logText().toStdString();
    EXPECT_EQ(mark(0), "x");
    EXPECT_TRUE(savedEntries().isEmpty()) << savedEntries().join(' ').toStdString();
    EXPECT_GT(site.streamedBytes("/media/tone.mp3"), 0);
}

TEST_F(VlcCaptureTest, ASourceThatEndsAtOnceIsImperfect) {
    site.file("/media/none.mp3", QByteArray(), {.contentType = "audio/mpeg"});
    playlist("radio.asx", "/media/none.mp3");
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  x Error - imperfect -3\r\n    " + site.url("/a/radio.asx")))
        << logText().toStdString();
    EXPECT_EQ(mark(0), "x");
}

TEST_F(VlcCaptureTest, AnAddressWithQuotesBlanksAndOptionsIsCapturedFromExactlyThatAddress) {
    // No "/" (it would end the name) and no "#" (it would begin the address's fragment).
    const QString path =
        QStringLiteral("/m/a \"b\" --no-sout --sout=std{dst=x} $(touch pwned);`id` 'c'.mp3");
    site.file(path, media->mp3, {.contentType = "audio/mpeg"});
    playlist("radio.asx", path);
    DownloadSelectedFiles(window);
    EXPECT_TRUE(logText().contains("  o Complete\r\n")) << logText().toStdString();
    int asked = 0;
    for (const test::SeenRequest& request : site.seen())
        asked += QUrl::fromPercentEncoding(request.target) == path ? 1 : 0;
    EXPECT_EQ(asked, 1);
    // The whole name is the saved file's, and nothing else was written or run.
    EXPECT_EQ(savedEntries(), QStringList{path.mid(3)});
    EXPECT_FALSE(QFile::exists(programDir.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(programDir.filePath("x")));
}

} // namespace
} // namespace quarrix
