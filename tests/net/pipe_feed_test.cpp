// A web body fed into a pipe from a thread: the first bytes wait for a look, redirects stay on the
// web, and a stop never waits for a reader that has stopped reading.
#include "net/pipe_feed.h"

#include "support/file_bytes.h"
#include "support/test_server.h"

#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

namespace quarrix {
namespace {

using test::patterned;
using test::TestSite;

// Waits (bounded) until the feed is no longer starting.
PipeFeed::State settled(const PipeFeed& feed) {
    QElapsedTimer waited;
    waited.start();
    while (feed.state() == PipeFeed::State::Starting && waited.elapsed() < 20000)
        QThread::msleep(5);
    return feed.state();
}

// Everything the pipe gives until its end.
QByteArray readToEnd(int fd) {
    QByteArray all;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got <= 0)
            return all;
        all.append(block, got);
    }
}

TEST(PipeFeedTest, TheHeadWaitsForReleaseThenTheWholeBodyComesAndTheStreamEnds) {
    TestSite site;
    const QByteArray body = patterned(300 * 1024);
    site.file("/media/a.mp3", body, {.pieceBytes = 32 * 1024, .pieceDelayMs = 5});
    site.redirect("/go.mp3", "/media/a.mp3");
    PipeFeed feed(site.url("/go.mp3"), 1000);
    ASSERT_EQ(settled(feed), PipeFeed::State::Ready) << feed.failure().toStdString();
    EXPECT_EQ(feed.head(), body.left(feed.head().size()));
    EXPECT_GE(feed.head().size(), 1000);
    EXPECT_EQ(feed.finalUrl(), site.url("/media/a.mp3"));
    EXPECT_EQ(feed.status(), 200);
    const int reader = ::dup(feed.readEnd());
    feed.closeReadEnd();
    feed.release();
    EXPECT_EQ(readToEnd(reader), body);
    ::close(reader);
}

TEST(PipeFeedTest, ABodyShorterThanTheHeadIsReadyWhole) {
    TestSite site;
    site.file("/short.mp3", "abc");
    site.file("/empty.mp3", "");
    for (const char* path : {"/short.mp3", "/empty.mp3"}) {
        PipeFeed feed(site.url(path), 1000);
        ASSERT_EQ(settled(feed), PipeFeed::State::Ready) << path;
        const QByteArray expected = QByteArray(path) == "/short.mp3" ? "abc" : "";
        EXPECT_EQ(feed.head(), expected);
        const int reader = ::dup(feed.readEnd());
        feed.closeReadEnd();
        feed.release();
        EXPECT_EQ(readToEnd(reader), expected) << path;
        ::close(reader);
    }
}

TEST(PipeFeedTest, OnlyAWebBodyWithStatus200IsFed) {
    TestSite site;
    site.status("/gone.mp3", 404);
    site.redirect("/local.mp3", "file:///etc/passwd");
    site.redirect("/ftp.mp3", "ftp://127.0.0.1/x.mp3");
    for (const char* path : {"/gone.mp3", "/local.mp3", "/ftp.mp3"}) {
        PipeFeed feed(site.url(path), 1000);
        EXPECT_EQ(settled(feed), PipeFeed::State::Failed) << path;
        EXPECT_FALSE(feed.failure().isEmpty()) << path;
        EXPECT_TRUE(feed.head().isEmpty()) << path;
    }
    PipeFeed local("file:///etc/passwd", 10);
    EXPECT_EQ(settled(local), PipeFeed::State::Failed);
}

TEST(PipeFeedTest, AStopDoesNotWaitForAReaderThatStoppedReading) {
    TestSite site;
    site.file("/big.mp3", patterned(8 * 1024 * 1024));
    PipeFeed feed(site.url("/big.mp3"), 1000);
    ASSERT_EQ(settled(feed), PipeFeed::State::Ready);
    feed.release(); // the pipe fills and nobody reads it
    QThread::msleep(300);
    feed.stop(); // returns: the writer waits in poll(), where it hears the stop
    EXPECT_EQ(feed.readEnd(), -1);
}

} // namespace
} // namespace quarrix
