// A run reads its save folder's kept parts once, not per file; what another program keeps there
// between two runs is still found by the second.
#include "download/site_download.h"
#include "engine_fixture.h"
#include "net/resume_state.h"
#include "support/raw_reply_server.h"

namespace quarrix {
namespace {

using test::EngineTest;

// The two sizes fix every number in the resumed reply: it covers bytes 15000 to 39999 of 40000, so
// its body is 25000 bytes long.
constexpr qint64 kWhole = 40000;
constexpr qint64 kCut = 15000;

// The i / 4096 term shifts the pattern by one in each 4096-byte block, so bytes joined at a wrong
// offset don't compare equal to the whole body.
QByteArray wholeBody() {
    QByteArray bytes(kWhole, Qt::Uninitialized);
    for (qint64 i = 0; i < kWhole; ++i)
        bytes[i] = char((i * 7 + i / 4096) % 251);
    return bytes;
}

class KeptPartBetweenRunsTest : public EngineTest {};

TEST_F(KeptPartBetweenRunsTest, APartKeptByAnotherProgramBetweenRunsIsResumed) {
    const QString page = site.url("/a/index.html");
    addSite("Site A", page);
    site.file("/a/first.mp3", "first body");
    listFiles(page, {"first.mp3"});
    DownloadSelectedFiles(window);
    ASSERT_EQ(mark(0), kMarkComplete);

    test::RawReplyServer files(test::RawReply{
        "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " + QByteArray::number(kCut) + '-' +
            QByteArray::number(kWhole - 1) + '/' + QByteArray::number(kWhole) +
            "\r\nContent-Length: " + QByteArray::number(kWhole - kCut) +
            "\r\nETag: \"v1\"\r\nConnection: close\r\n\r\n" + wholeBody().mid(kCut),
        0, false});
    const QString url = files.url("/later.mp3");
    const QString part = KeptPartPath(saved("later.mp3"));
    // The part is planted only after the first run has ended, so nothing that run learned of the
    // folder can include it. The state beside it carries the address, ETag and full size that the
    // server's 206 reply repeats.
    test::plantFile(part, wholeBody().left(kCut));
    test::plantFile(ResumeStatePath(part), ResumeStateText({url, "\"v1\"", {}, kWhole}));
    listFiles(page, {"first.mp3", url});
    DownloadSelectedFiles(window);

    ASSERT_EQ(files.requests().size(), 1);
    EXPECT_TRUE(files.requests()[0].contains("\r\nRange: bytes=15000-\r\n"))
        << files.requests()[0].constData();
    EXPECT_EQ(mark(1), kMarkComplete);
    EXPECT_TRUE(test::fileBytes(saved("later.mp3")) == wholeBody());
    // Neither the part nor its state file may remain once the download is complete.
    EXPECT_EQ(savedEntries(), (QStringList{"first.mp3", "later.mp3"}));
}

} // namespace
} // namespace quarrix
