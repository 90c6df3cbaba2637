/*
 * Runs HttpRequest against a local TestSite and checks what comes back, what the site saw and
 * whether the request counts as failed. A request moves only when it is stepped: most tests leave
 * that to FetchBody, while the slow reader steps by hand to control how much it takes. Failure is
 * read from failed() after the stepping ends, not from the body.
 */
#include "net/http_request.h"
#include "net/net_test_support.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using test::TestSite;

TEST(HttpRequestTest, ConnectionsAreReusedBetweenRequests) {
    test::CountingYield yields;
    TestSite site;
    site.file("/a.bin", QByteArray(1000, 'a')).file("/b.bin", QByteArray(2000, 'b'));
    for (const char* path : {"/a.bin", "/b.bin", "/a.bin"}) {
        HttpRequest request(site.url(path), {});
        test::FetchBody(request);
        EXPECT_FALSE(request.failed()) << request.errorText().toStdString();
    }
    EXPECT_EQ(site.seen().size(), 3);
    // Each HttpRequest is destroyed at the end of its pass, so one connection for three requests
    // means the connection outlives the request that opened it.
    EXPECT_EQ(site.connections(), 1);
}

TEST(HttpRequestTest, RedirectsOnlyLeadToWebAddresses) {
    test::CountingYield yields;
    TestSite site;
    site.file("/target.bin", "payload")
        .redirect("/web", "/target.bin")
        .redirect("/local", "file:///etc/hostname")
        .redirect("/loop1", "/loop2")
        .redirect("/loop2", "/loop1");
    HttpRequest web(site.url("/web"), {});
    EXPECT_EQ(test::FetchBody(web), "payload");
    EXPECT_EQ(web.finalUrl(), site.url("/target.bin"));
    // One path leaves the web for a file address, the other two send the request to each other
    // without end; both must finish as failures.
    for (const char* path : {"/local", "/loop1"}) {
        HttpRequest request(site.url(path), {});
        test::FetchBody(request);
        EXPECT_TRUE(request.failed()) << path;
    }
}

TEST(HttpRequestTest, AReaderThatFallsBehindPausesTheTransferWithoutLosingBytes) {
    test::CountingYield yields;
    TestSite site;
    QByteArray big(3 * 1024 * 1024, Qt::Uninitialized);
    // The pattern repeats every 251 bytes, which does not divide the 4096 taken per step: a lost
    // block of 4096 would shift the rest by 80 places and the comparison would fail.
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7 % 251);
    site.file("/big.bin", big);
    HttpRequestOptions options;
    options.bufferLimitBytes = 64 * 1024;
    HttpRequest request(site.url("/big.bin"), options);
    QByteArray body;
    for (int steps = 0; !request.finished() && steps < 100000; ++steps) {
        request.step();
        // Checked before anything is taken, when the buffer is fullest: it may pass the 65536
        // limit by at most 102400 bytes, 167936 in all.
        EXPECT_LE(request.bufferedBytes(), 64 * 1024 + 102400);
        body += request.takeBody(4096);
    }
    // The loop ends as soon as the request finishes, with up to a buffer of bytes not yet taken.
    body += request.takeAllBody();
    EXPECT_FALSE(request.failed());
    EXPECT_EQ(body, big);
}

TEST(HttpRequestTest, ABodyOverTheLimitFailsTheRequest) {
    test::CountingYield yields;
    TestSite site;
    site.file("/big.bin", QByteArray(300000, 'x'));
    HttpRequestOptions options;
    options.maxBodyBytes = 200000;
    HttpRequest request(site.url("/big.bin"), options);
    test::FetchBody(request);
    EXPECT_TRUE(request.failed());
}

TEST(HttpRequestTest, AddressesWithSpacesAndJapaneseLettersAreSentEncoded) {
    test::CountingYield yields;
    TestSite site;
    site.file("/曲 一覧/日本 語.mp3", "sound").file("/a.mp3", "plain");
    // A raw path, the same path partly encoded already, and a space in the query. The second must
    // not have its percent signs encoded again, or the file would not be found.
    const QString addresses[] = {site.url("/曲 一覧/日本 語.mp3"),
                                 site.url("/%E6%9B%B2%20%E4%B8%80%E8%A6%A7/日本%20語.mp3"),
                                 site.url("/a.mp3?q=x y")};
    for (const QString& address : addresses) {
        HttpRequest request(address, {});
        const QByteArray body = test::FetchBody(request);
        EXPECT_FALSE(request.failed())
            << address.toStdString() << request.errorText().toStdString();
        EXPECT_TRUE(body == "sound" || body == "plain") << address.toStdString();
    }
    EXPECT_EQ(site.seen().value(0).target,
              "/%E6%9B%B2%20%E4%B8%80%E8%A6%A7/%E6%97%A5%E6%9C%AC%20%E8%AA%9E.mp3");
}

} // namespace
} // namespace quarrix
