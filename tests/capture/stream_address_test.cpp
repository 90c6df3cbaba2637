/*
 * Checks how a stream's address is found in a playlist and what is captured when the address is no
 * playlist. StreamAddressIn reads a page given as text, ResolveStreamAddress fetches the page
 * first, and CaptureSourceOf can also answer with the address it was given. The pages come from a
 * local test site, and the run state is reset before each test because a cancel would stop the
 * fetches.
 */
#include "capture/stream_address.h"

#include "core/run_state.h"
#include "support/readable_values.h"
#include "support/test_server.h"

#include <QStringEncoder>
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
    // The http reference before it and the mms one after it both lose, and the address keeps its
    // capitals.
    EXPECT_EQ(ResolveStreamAddress(site.url("/radio.asx")), "MMS://media.example/live/show.wma");
    EXPECT_EQ(ResolveStreamAddress(site.url("/missing.asx")), "");
    EXPECT_EQ(StreamAddressIn(""), "");
    // The tab and the null character are dropped from the address, and &amp;amp; becomes a plain
    // ampersand.
    EXPECT_EQ(StreamAddressIn(QStringLiteral("<ref href=\"mms://h/a\tb&amp;c") + QChar(0) +
                              QStringLiteral(".wma\">")),
              "mms://h/ab&c.wma");
}

// An mms reference wins wherever it stands, as the last row shows; without one the first reference
// of an accepted scheme is taken. The mms address in the first row is mere text outside a tag and
// does not count.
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
    // The pieces and their delay give the reader time to stop early. Sent in one go, the file
    // could be out whole before the reader closed, and the byte count below would prove nothing.
    site.file("/clip.wmv", QByteArray(200 * 1024, 0x30),
              {.contentType = "video/x-ms-wmv", .pieceBytes = 16 * 1024, .pieceDelayMs = 5});
    site.page("/list.asx", "<asx><ref href=\"http://h/x.wma\"/></asx>");
    EXPECT_EQ(CaptureSourceOf(site.url("/play.php")), "http://h/live.wma");
    // A playlist without references gives nothing, not its own address: capturing the playlist
    // itself would be no use.
    EXPECT_EQ(CaptureSourceOf(site.url("/empty.php")), "");
    EXPECT_EQ(CaptureSourceOf(site.url("/clip.wmv")), site.url("/clip.wmv"));
    EXPECT_EQ(CaptureSourceOf(site.url("/list.asx")), "http://h/x.wma");
    // A media file is looked at, not read whole.
    EXPECT_LT(site.streamedBytes("/clip.wmv"), 200 * 1024);
}

TEST_F(StreamAddressTest, APlaylistInCodePage932WithoutACharsetIsReadAsCodePage932) {
    test::TestSite site;
    // Too few letters for a detector to tell.
    for (const QString name : {"ラジオ", "番組", "音楽①", "ｱｲｳ"}) {
        // The name is part of the address that the playlist holds, so a wrong guess at the
        // encoding shows as a different address.
        const QString address = site.url("/" + name + ".wma");
        QStringEncoder cp932("Shift_JIS");
        const QByteArray bytes = cp932.encode("<ASX version=\"3.0\"><Entry><Ref href=\"" + address +
                                              "\"/></Entry></ASX>");
        site.file("/radio.asx", bytes, {.contentType = "video/x-ms-asf"});
        EXPECT_EQ(ResolveStreamAddress(site.url("/radio.asx")), address) << name.toStdString();
    }
    // What a playlist declares, or UTF-8, still reads as such.
    site.file("/utf8.asx", QString("<asx><ref href=\"http://h/ラジオ.wma\"/></asx>").toUtf8(),
              {.contentType = "video/x-ms-asf"});
    // The byte E9 followed by a full stop is not valid UTF-8, so é can only come from the declared
    // charset.
    site.file("/latin.asx", QByteArray("<asx><ref href=\"http://h/caf\xE9.wma\"/></asx>"),
              {.contentType = "video/x-ms-asf; charset=windows-1252"});
    EXPECT_EQ(ResolveStreamAddress(site.url("/utf8.asx")), "http://h/ラジオ.wma");
    EXPECT_EQ(ResolveStreamAddress(site.url("/latin.asx")), "http://h/café.wma");
}

TEST_F(StreamAddressTest, OnlyTheRefsOfAPlaylistCountAndAnHtmlPageIsNone) {
    test::TestSite site;
    // The links of a page are no stream, whatever they point at.
    site.page("/page.asx", "<!DOCTYPE html><html><head><link rel=\"stylesheet\" "
                           "href=\"http://h/style.css\"></head><body><a href=\"mms://h/x.wma\">"
                           "x</a><ref href=\"http://h/y.wma\"></body></html>");
    // This one has no ASX element and is typed as HTML, so its ref is ignored.
    site.page("/typed.asx", "<title>Radio</title><ref href=\"http://h/y.wma\"/>",
              {.contentType = "text/html"});
    // A playlist sent as text/html, as scripts often send it, is still one.
    site.page("/play.asx", "<?xml version=\"1.0\"?><!-- radio --><ASX version=\"3.0\"><Entry>"
                           "<Banner href=\"http://h/banner.gif\"/><MoreInfo href=\"mms://h/ad\"/>"
                           "<Ref href=\"http://h/show.wma\"/></Entry></ASX>");
    EXPECT_EQ(ResolveStreamAddress(site.url("/page.asx")), "");
    EXPECT_EQ(ResolveStreamAddress(site.url("/typed.asx")), "");
    EXPECT_EQ(ResolveStreamAddress(site.url("/play.asx")), "http://h/show.wma");
    // Tag names must match whole, so "refs" and "reference" are passed over. An entryref gives way
    // to a later mms reference, a file address is skipped, and blanks before an address are cut.
    // Of two href attributes the first counts, an unclosed quote yields nothing, and a ">" inside
    // quotes does not end the tag.
    const struct {
        const char* page;
        const char* address;
    } cases[] = {
        {"<asx><entry><param name=\"u\" value=\"http://h/p.wma\"/><ref href=\"http://h/r.wma\"/>",
         "http://h/r.wma"},
        {"<asx><entryref href=\"http://h/next.asx\"/><entry><ref href=\"mms://h/m.wma\"/>",
         "mms://h/m.wma"},
        {"<asx><reference href=\"http://h/no.wma\"/><refs href=\"http://h/no2.wma\"/>", ""},
        {"<asx><ref href=\"file:///etc/passwd\"/><ref href=\"  http://h/ok.wma\"/>",
         "http://h/ok.wma"},
        {"<asx><ref src=\"http://h/no.wma\" href=\"http://h/yes.wma\" href=\"http://h/x.wma\"/>",
         "http://h/yes.wma"},
        {"<asx><ref href=\"http://h/unclosed.wma", ""},
        {"<asx><ref title=\"a > b\" href=\"http://h/q.wma\"/>", "http://h/q.wma"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamAddressIn(QString::fromUtf8(c.page)), c.address) << c.page;
}

} // namespace
} // namespace quarrix
