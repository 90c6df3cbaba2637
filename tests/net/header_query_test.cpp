/*
 * Asks QueryHttpHeader for one header or the status code of an address and compares the text it
 * returns. The fixture registers one path for each server behaviour, and a test picks a path and a
 * kind. Failures come back as empty text, the same as a header that was not sent, so the tests
 * read runStatus() to tell a timeout from a refused certificate. Where it matters they also look
 * at the yields and at the requests the site has seen.
 */
#include "core/run_status.h"
#include "net/header_query.h"
#include "net/http_session.h"
#include "net/net_test_support.h"
#include "support/net_time_scale.h"
#include "support/qt_printers.h"
#include "support/raw_reply_server.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using test::Reply;
using test::TestSite;

// The site sends this text and the answer must match it letter for letter, so it may not be parsed
// and written anew. The raw reply further down repeats it, and the two must change together.
constexpr const char* kDate = "Tue, 15 Nov 2011 08:30:00 GMT";

class HeaderQueryTest : public ::testing::Test {
protected:
    HeaderQueryTest() {
        site.file("/f.mp3", QByteArray(1234, 'x'), {.lastModified = kDate});
        site.file("/chunked.mp3", QByteArray(5000, 'y'), {.chunked = true});
        // The header announces 300000 bytes but only 10 follow, so a query that waited for the
        // body would not get its answer.
        site.file("/stalled.mp3", QByteArray(300000, 'z'), {.stallAfter = 10});
        site.redirect("/moved.mp3", "/f.mp3", 301);
        site.status("/broken.mp3", 500);
    }
    test::CountingYield yields;
    TestSite site;
};

struct HeaderCase {
    const char* path;
    // A plain int, so that a case can also pass a number outside the known kinds, such as 99.
    int kind;
    const char* expected;
};

TEST_F(HeaderQueryTest, AnswersEachKindAsTheServerSentIt) {
    // A 404 or 500 is an answer here and not a failure, while DownloadToFile returns -1 for both.
    const HeaderCase cases[] = {
        {"/f.mp3", HeaderContentLength, "1234"},
        {"/f.mp3", HeaderLastModified, kDate},
        {"/f.mp3", HeaderStatusCode, "200"},
        {"/moved.mp3", HeaderStatusCode, "200"}, // redirects are followed to the file
        {"/moved.mp3", HeaderLastModified, kDate},
        {"/missing.mp3", HeaderStatusCode, "404"},
        {"/broken.mp3", HeaderStatusCode, "500"},
        {"/chunked.mp3", HeaderContentLength, ""}, // no length sent
        {"/chunked.mp3", HeaderStatusCode, "200"},
        {"/f.mp3", 99, ""},                              // a kind nobody asks for
        {"/stalled.mp3", HeaderContentLength, "300000"}, // a stalled body does not hold it up
    };
    for (const HeaderCase& c : cases)
        EXPECT_EQ(QueryHttpHeader(site.url(c.path), c.kind, 5), QString::fromLatin1(c.expected))
            << c.path << " kind " << c.kind;
}

TEST_F(HeaderQueryTest, AsksWithAGetAndLeavesTheBody) {
    EXPECT_EQ(QueryHttpHeader(site.url("/f.mp3"), HeaderStatusCode, 0), "200");
    const QList<test::SeenRequest> seen = site.seen();
    // This must be an ASSERT, since seen[0] may not be read from an empty list. One entry also
    // shows that no second request was made.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/f.mp3"); // the port written in the address was used
}

TEST_F(HeaderQueryTest, UnreachableOrMalformedAddressesGiveEmptyText) {
    // The ftp and file addresses are well formed, but they must be refused just like the text that
    // is no address.
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:%1/f.mp3").arg(test::closedPort()),
        "",
        "not a url",
        "ftp://127.0.0.1/f.mp3",
        QStringLiteral("file:///etc/hostname"),
    };
    for (const QString& address : addresses)
        EXPECT_EQ(QueryHttpHeader(address, HeaderStatusCode, 5), "") << address.toStdString();
}

TEST_F(HeaderQueryTest, ASilentServerTimesOutWhileTheWindowStaysLive) {
    // The connection itself succeeds through the listen backlog, so only the limit on waiting for
    // an answer can end this query.
    test::SilentListener silent;
    EXPECT_EQ(QueryHttpHeader(silent.url("/f.mp3"), HeaderStatusCode, 1), "");
    // Many yields during one wait show that it is cut into short slices and does not block in one
    // piece.
    EXPECT_GT(yields.count, 10);
}

TEST_F(HeaderQueryTest, AServerThatTricklesOrNeverAnswersEndsTheQueryAndSaysSo) {
    test::ScopedNetTimeScale fast;
    test::RawReplyServer trickling(test::tricklingReply());
    test::RawReplyServer silent(test::silentReply());
    // The header itself comes one byte a second, so no rate floor ends it: the query's own limit
    // does.
    for (const QString& address : {trickling.url("/f.mp3"), silent.url("/f.mp3")}) {
        // Black and empty before each query, so the red timeout text must come from this round.
        SetStatus(QString(), StatusBlack);
        EXPECT_EQ(QueryHttpHeader(address, HeaderStatusCode, 0), "") << address.toStdString();
        EXPECT_EQ(runStatus().statusText, "タイムアウト " + address);
        EXPECT_EQ(runStatus().statusColour, StatusRed);
    }
    // A body that trickles after a whole header does not matter to a query.
    site.file("/slow.mp3", QByteArray(100, 's'), {.pieceBytes = 1, .pieceDelayMs = 1000});
    EXPECT_EQ(QueryHttpHeader(site.url("/slow.mp3"), HeaderContentLength, 0), "100");
}

TEST_F(HeaderQueryTest, ALengthThatIsNoNumberIsAnsweredAsSent) {
    // DownloadToFile treats the same header as size zero, but a query passes the text on
    // unchanged.
    test::RawReplyServer odd({"HTTP/1.1 200 OK\r\nContent-Length: abc\r\n"
                              "Last-Modified: Tue, 15 Nov 2011 08:30:00 GMT\r\n\r\nbody"});
    EXPECT_EQ(QueryHttpHeader(odd.url("/f.mp3"), HeaderContentLength, 5), "abc");
    EXPECT_EQ(QueryHttpHeader(odd.url("/f.mp3"), HeaderLastModified, 5), kDate);
}

TEST(HeaderQueryHttpsTest, CertificatesAreVerified) {
    TestSite secure(TestSite::Scheme::Https);
    secure.file("/f.mp3", QByteArray(10, 'x'));
    SetStatus(QString(), StatusBlack);
    // Empty text alone would also fit an unreachable server. The request count and the status text
    // show that the certificate was the cause.
    EXPECT_EQ(QueryHttpHeader(secure.url("/f.mp3"), HeaderStatusCode, 5), "");
    EXPECT_EQ(secure.requests("/f.mp3"), 0);
    EXPECT_EQ(runStatus().statusText, "証明書を確認できません " + secure.url("/f.mp3"));

    // Once the site's own certificate is trusted the same address answers, which shows that the
    // first refusal was about trust.
    sharedHttpSession().trustedCaFile = secure.certificateFile();
    EXPECT_EQ(QueryHttpHeader(secure.url("/f.mp3"), HeaderContentLength, 5), "10");
    // The session is shared, so a certificate file left set here would carry over into later
    // tests.
    sharedHttpSession().trustedCaFile.clear();
}

} // namespace
} // namespace quarrix
