#include "capture/stream_address.h"

#include "core/run_state.h"
#include "support/readable_values.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

class StreamAddressTest : public ::testing::Test {
protected:
    // A run cancelled by an earlier test would stop every fetch here.
    void SetUp() override { runState() = RunState{}; }
};

TEST_F(StreamAddressTest, TheFirstQuotedMmsReferenceOfThePage) {
    test::TestSite site;
    site.page("/radio.asx",
              "<ASX><Entry><Ref HREF=\"http://h/x.wma\"/><REF href = \"MMS://media.example/"
              "live/show.wma\" /><ref href=\"mms://second/x.wma\"/></Entry></ASX>",
              {.contentType = "video/x-ms-asf"});
    EXPECT_EQ(ResolveStreamAddress(site.url("/radio.asx")), "MMS://media.example/live/show.wma");
    EXPECT_EQ(ResolveStreamAddress(site.url("/missing.asx")), "");
    EXPECT_EQ(StreamAddressIn(""), "");
    EXPECT_EQ(StreamAddressIn(QStringLiteral("<ref href=\"mms://h/a\tb&amp;c") + QChar(0) +
                              QStringLiteral(".wma\">")),
              "mms://h/ab&c.wma");
}

TEST_F(StreamAddressTest, WithoutMmsTheFirstReferenceToAStreamOfToday) {
    const struct {
        const char* page;
        const char* address;
    } cases[] = {
        {"<ref href=\"http://media.example/show.wma\">mms://in/text.wma",
         "http://media.example/show.wma"},
        {"<ASX><ENTRYREF HREF='HTTPS://h/list.asx'/><ref href=\"rtsp://h/x\"/>",
         "HTTPS://h/list.asx"},
        {"<asx><entry><Ref href=mmsh://h/live.wma /></entry></asx>", "mmsh://h/live.wma"},
        {"<asx><ref href = \"rtsp://h/a b.wma\"/></asx>", "rtsp://h/a b.wma"},
        {"<ref href=\"ftp://h/x.wma\"/><ref href=\"file:///x.wma\"/>", ""},
        {"<ref href=\"http://h/x.wma\"/><ref href=\"mms://h/later.wma\"/>", "mms://h/later.wma"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamAddressIn(QString::fromUtf8(c.page)), c.address) << c.page;
}

TEST_F(StreamAddressTest, AnAddressWithoutAPlaylistIsCapturedItself) {
    test::TestSite site;
    site.page("/play.php", "<asx><ref href=\"http://h/live.wma\"/></asx>");
    site.page("/empty.php", "<ASX version=\"3.0\"><entry></entry></ASX>");
    site.file("/clip.wmv", QByteArray(200 * 1024, 0x30),
              {.contentType = "video/x-ms-wmv", .pieceBytes = 16 * 1024, .pieceDelayMs = 5});
    site.page("/list.asx", "<asx><ref href=\"http://h/x.wma\"/></asx>");
    EXPECT_EQ(CaptureSourceOf(site.url("/play.php")), "http://h/live.wma");
    EXPECT_EQ(CaptureSourceOf(site.url("/empty.php")), "");
    EXPECT_EQ(CaptureSourceOf(site.url("/clip.wmv")), site.url("/clip.wmv"));
    EXPECT_EQ(CaptureSourceOf(site.url("/list.asx")), "http://h/x.wma");
    // A media file is looked at, not read whole.
    EXPECT_LT(site.streamedBytes("/clip.wmv"), 200 * 1024);
}

} // namespace
} // namespace quarrix
