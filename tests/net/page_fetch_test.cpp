/*
 * Checks how a page address becomes text through up to three routes: the HTML document, then a
 * plain request, then a direct read. FetchPage goes through them in turn; other tests call one
 * route alone, or split the fetch with PageFetch so that reading starts before the result is
 * wanted. Results are 0 for a page, 1 for a cancel, -1 for nothing fetched, or the HTTP status.
 * Request counts on the local servers show which routes ran. The cancel flag, the settings and the
 * status text are global, so tests reset them before relying on them.
 */
#include "core/program_settings.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "net/http_session.h"
#include "net/japanese_samples.h"
#include "net/net_test_support.h"
#include "net/page_fetch.h"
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

// Each step of a fetch waits at most 10 ms for the network: 25 of them are a quarter second.
constexpr int kStepsToHearCancel = 25;

// The routes of one fetch; the retries of a fetch have tests of their own.
class PageFetchTest : public ::testing::Test {
protected:
    // With no retries, a request count equals the number of routes tried; a retry would go through
    // the routes again.
    PageFetchTest() {
        runState().CancelRequested = false;
        OverrideProgramSetting(QStringLiteral("retries"), QStringLiteral("0"));
    }
    // The flag and the overrides are global and would otherwise leak into the next test in the
    // same process.
    ~PageFetchTest() override {
        runState().CancelRequested = false;
        ClearProgramSettingOverrides();
    }
    test::CountingYield yields;
    TestSite site;
};

TEST_F(PageFetchTest, ALoadedPageGivesItsMarkupAndTheAddressAfterRedirects) {
    site.page("/a/index.html", "<html><body><A HREF=x.mp3>x</A></body></html>")
        .redirect("/a/", "/a/index.html");
    QString text;
    QString finalUrl = "stale";
    EXPECT_EQ(FetchPage(site.url("/a/"), text, finalUrl), 0);
    // The document route gives normalized markup, not the bytes sent: the html wrapper is gone,
    // names are in lower case and the attribute value is quoted.
    EXPECT_EQ(text, "<body><a href=\"x.mp3\">x</a></body>");
    EXPECT_EQ(finalUrl, site.url("/a/index.html"));
    // One request shows that the document route was enough and no later route ran.
    EXPECT_EQ(site.requests("/a/index.html"), 1);
}

TEST_F(PageFetchTest, JapanesePagesDecodeWithAndWithoutADeclaredCharset) {
    const QString paragraph = test::japaneseParagraph();
    struct Case {
        const char* path;
        // The encoding the bytes are written in, which the content type may leave out or
        // contradict.
        const char* encoding;
        QByteArray contentType;
        QByteArray mark = {}; // a byte order mark before the page
    } cases[] = {
        {"/sjis-declared.html", "Shift_JIS", "text/html; charset=Shift_JIS"},
        {"/sjis.html", "Shift_JIS", "text/html"},
        {"/euc-declared.html", "EUC-JP", "text/html; charset=EUC-JP"},
        {"/euc.html", "EUC-JP", "text/html"},
        // A byte order mark says more than the server's label.
        {"/bom-as-sjis.html", "UTF-8", "text/html; charset=Shift_JIS", "\xEF\xBB\xBF"},
    };
    for (const Case& c : cases) {
        site.file(c.path,
                  c.mark + "<html><body><p>" + test::encoded(paragraph, c.encoding) +
                      "</p></body></html>",
                  {.contentType = c.contentType});
        QString text;
        QString finalUrl;
        EXPECT_EQ(FetchPage(site.url(c.path), text, finalUrl), 0) << c.path;
        EXPECT_TRUE(text.contains(paragraph)) << c.path << ": " << text.toStdString();
    }
}

// What a fetch gave, to compare the ways of fetching one page.
struct Fetched {
    // A value that no fetch in these tests is expected to give.
    int result = -2;
    QString text;
    QString finalUrl;
    int requests = 0;
    bool operator==(const Fetched&) const = default;
};

// GoogleTest finds this by its name and argument type. It prints the length of the text, since a
// page here can run to 20000 links.
void PrintTo(const Fetched& fetched, std::ostream* out) {
    *out << fetched.result << " after " << fetched.requests << " requests, final \""
         << fetched.finalUrl.toStdString() << "\", " << fetched.text.size() << " characters";
}

// The fetch asked for ahead, its answer let in and read on another thread before it is wanted;
// `cancel` turns true once the reading has begun.
Fetched FetchReadAhead(const QString& url, bool cancel = false) {
    // Declared before the fetch because the check holds a reference to it and the fetch must not
    // outlive it.
    bool cancelled = false;
    PageFetch fetch(url, [&cancelled] { return cancelled; });
    // Nothing else moves the transfer before finish() is called, so the shared session is driven
    // here, with a cap in case no answer comes.
    for (int step = 0; step < 3000 && !fetch.arrived(); ++step)
        sharedHttpSession().drive(10);
    fetch.readAhead();
    // Set after readAhead(), so the cancel meets a reading already under way and not the transfer.
    cancelled = cancel;
    Fetched fetched;
    fetched.result = fetch.finish(fetched.text, fetched.finalUrl);
    return fetched;
}

// Makes a page whose reading takes some work: 200000 links come to about 5 MB of markup.
QString ManyLinks(int count) {
    QString page = QStringLiteral("<html><body>");
    for (int n = 0; n < count; ++n)
        page += QStringLiteral("<a href=f%1.mp3>f</a>\n").arg(n);
    return page + QStringLiteral("</body></html>");
}

TEST_F(PageFetchTest, APageReadAheadGivesWhatOneReadWhenWantedGives) {
    site.page("/plain.html", "<html><body><A HREF=x.mp3>x &amp; y</A><script>a<b</script>")
        .redirect("/moved.html", "/plain.html")
        .file("/sjis.html",
              "<html><body><p>" + test::encoded(test::japaneseParagraph(), "Shift_JIS") +
                  "</p></body></html>",
              {.contentType = "text/html"})
        .page("/empty.html", "")
        .status("/gone.html", 404)
        .page("/long.html", ManyLinks(20000));
    for (const char* path :
         {"/plain.html", "/moved.html", "/sjis.html", "/empty.html", "/gone.html", "/long.html"}) {
        SCOPED_TRACE(path);
        Fetched wanted;
        // Both ways of fetching use the same site, so each one's requests are the difference
        // between two counts.
        int before = site.requests(path);
        wanted.result = FetchPage(site.url(path), wanted.text, wanted.finalUrl);
        wanted.requests = site.requests(path) - before;
        before = site.requests(path);
        Fetched ahead = FetchReadAhead(site.url(path));
        ahead.requests = site.requests(path) - before;
        EXPECT_EQ(ahead, wanted);
        // Already covered by the comparison above, but a failure there prints lengths only; this
        // one shows the text.
        EXPECT_EQ(ahead.text, wanted.text);
    }
}

// A page dropped while it is read, or cancelled while the crawl waits for its reading, is let go
// of; the next fetch is not held up by it.
TEST_F(PageFetchTest, APageReadAheadIsLetGoOfWhenDroppedOrCancelled) {
    site.page("/long.html", ManyLinks(200000)).page("/next.html", "<p>next</p>");
    {
        // The block ends while the page may still be being read, so the destructor has to deal
        // with a reading in progress.
        PageFetch dropped(site.url("/long.html"));
        for (int step = 0; step < 3000 && !dropped.arrived(); ++step)
            sharedHttpSession().drive(10);
        dropped.readAhead();
    }
    const Fetched cancelled = FetchReadAhead(site.url("/long.html"), true);
    EXPECT_EQ(cancelled.result, 1);
    EXPECT_EQ(cancelled.text, "");
    // Goes through the same reading ahead, so a reader still busy with the long pages would show
    // here.
    EXPECT_EQ(FetchReadAhead(site.url("/next.html")).text, QString("<body><p>next</p></body>"));
}

TEST_F(PageFetchTest, AnErrorStatusComesFromTheRequestRouteWithoutTheDirectRoute) {
    site.status("/gone.html", 404).status("/broken.html", 500);
    for (const auto& [path, status] : {std::pair{"/gone.html", 404}, {"/broken.html", 500}}) {
        QString text = "as passed";
        QString finalUrl = "stale";
        EXPECT_EQ(FetchPage(site.url(path), text, finalUrl), status);
        // An HTTP status leaves the caller's text as it was, while the final address is cleared. A
        // result of -1 empties both.
        EXPECT_EQ(text, "as passed");
        EXPECT_EQ(finalUrl, "");
        EXPECT_EQ(site.requests(path), 2) << "document and request routes only";
    }
}

TEST_F(PageFetchTest, TheDocumentRouteEndsAtItsTimeOutOrOnItsOwnCancelCheck) {
    site.page("/fine.html", "<p>fine</p>");
    site.file("/stalled.html", QByteArray(5000, 'a'), {.stallAfter = 100});
    // The server stops after 100 of 5000 bytes, so the time-out has to end the load.
    EXPECT_FALSE(LoadHtmlDocument(site.url("/stalled.html"), 1).has_value());
    EXPECT_FALSE(LoadHtmlDocument(site.url("/fine.html"), 5, [] { return true; }).has_value());
    // The run's request counts only where the caller passes it as the check.
    runState().CancelRequested = true;
    // The run's flag is up but no check is passed, so the page loads all the same.
    const std::optional<HtmlDocument> document = LoadHtmlDocument(site.url("/fine.html"), 5);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->innerMarkup, "<body><p>fine</p></body>");
}

TEST_F(PageFetchTest, AnEmptyPageFallsThroughToTheRequestRoute) {
    site.page("/empty.html", "").page("/blank.html", " \r\n ");
    for (const auto& [path, body] : {std::pair{"/empty.html", ""}, {"/blank.html", " \r\n "}}) {
        QString text = "x";
        QString finalUrl;
        EXPECT_EQ(FetchPage(site.url(path), text, finalUrl), 0) << path;
        // The text is the body exactly as sent, spaces and line break included, because it comes
        // from the request route and not from a parsed document. That route also leaves the final
        // address empty.
        EXPECT_EQ(text, body) << path;
        EXPECT_EQ(finalUrl, "") << path;
        EXPECT_EQ(site.requests(path), 2) << path;
    }
}

TEST_F(PageFetchTest, NothingReachableGivesMinusOne) {
    // A refused connection, an empty address and an address that is not on the web all end the
    // same way.
    const QString addresses[] = {QStringLiteral("http://127.0.0.1:%1/").arg(test::closedPort()), "",
                                 "file:///etc/hostname"};
    for (const QString& address : addresses) {
        QString text = "x";
        QString finalUrl = "stale";
        EXPECT_EQ(FetchPage(address, text, finalUrl), -1) << address.toStdString();
        EXPECT_EQ(text, "");
        EXPECT_EQ(finalUrl, "");
    }
}

TEST_F(PageFetchTest, TheRequestRouteDecodesTheBodyAndStopsOnCancel) {
    site.file("/p.html", test::encoded(test::japaneseParagraph(), "Shift_JIS"),
              {.contentType = "text/plain; charset=Shift_JIS"});
    site.file("/stalled.html", QByteArray(5000, 'a'), {.stallAfter = 100});
    QString text;
    EXPECT_EQ(RequestPageText(site.url("/p.html"), text, ""), 0);
    // The request route decodes by the declared charset and adds no markup of its own.
    EXPECT_EQ(text, test::japaneseParagraph());

    // The flag goes up at count 20, so a cancel heard within 25 steps keeps the count at 45 or
    // below.
    yields.onYield = [](int count) {
        if (count == 20)
            runState().CancelRequested = true;
    };
    // This route reports a cancel as -1, where FetchPage and ReadUrlText give 1.
    EXPECT_EQ(RequestPageText(site.url("/stalled.html"), text, "", RunCancelled), -1);
    EXPECT_EQ(text, "");
    EXPECT_LE(yields.count, 20 + kStepsToHearCancel);
}

// A server that accepts and never answers, and a Cancel after a while: each route, and the fetch
// as a whole, ends within a few steps of at most 10 ms each, not at its time-out.
TEST_F(PageFetchTest, EveryRouteHearsCancelWithinAFewSteps) {
    using Route = std::function<int(const QString& url, QString& text)>;
    // One connection for the whole fetch means that after a cancel it does not go on to the next
    // route.
    const struct {
        const char* name;
        Route route;
        int result;
        int connections;
    } routes[] = {
        {"the whole fetch",
         [](const QString& url, QString& text) {
             QString finalUrl;
             return FetchPage(url, text, finalUrl, RunCancelled);
         },
         1, 1},
        {"the request route",
         [](const QString& url, QString& text) {
             return RequestPageText(url, text, "", RunCancelled);
         },
         -1, 1},
        {"the direct route",
         [](const QString& url, QString& text) { return ReadUrlText(url, text, RunCancelled); }, 1,
         1},
    };
    for (const auto& route : routes) {
        // A new server for each route starts its connection count at zero.
        test::RawReplyServer silent(test::silentReply());
        runState().CancelRequested = false;
        int cancelledAt = -1;
        yields.onYield = [&silent, &cancelledAt](int count) {
            // Waits for a connection, so the cancel falls while the route is waiting for an answer
            // and not before it has begun. The test on cancelledAt keeps the first such moment.
            if (cancelledAt < 0 && silent.connections() > 0 && count % 20 == 0) {
                cancelledAt = count;
                runState().CancelRequested = true;
            }
        };
        QString text = "x";
        EXPECT_EQ(route.route(silent.url("/p.html"), text), route.result) << route.name;
        // Without a recorded cancel the difference below would mean nothing, so the test stops
        // here.
        ASSERT_GE(cancelledAt, 0) << route.name;
        EXPECT_LE(yields.count - cancelledAt, kStepsToHearCancel) << route.name;
        EXPECT_EQ(text, "") << route.name;
        EXPECT_EQ(silent.connections(), route.connections) << route.name;
    }
}

TEST_F(PageFetchTest, TheDirectRouteReadsCodePage932) {
    // About 118 KB of two-byte characters. A character cut in two between reads must be joined
    // again, or the comparison fails.
    const QByteArray bytes = test::encoded(test::japaneseParagraph(), "Shift_JIS").repeated(500);
    // The label says UTF-8 but the bytes are Shift_JIS: this route decodes as code page 932
    // whatever the header says.
    site.file("/big.txt", bytes, {.contentType = "text/plain; charset=UTF-8"});
    QString text;
    EXPECT_EQ(ReadUrlText(site.url("/big.txt"), text), 0);
    EXPECT_EQ(text, test::japaneseParagraph().repeated(500));
    EXPECT_EQ(ReadUrlText(QStringLiteral("http://127.0.0.1:%1/").arg(test::closedPort()), text),
              -1);
}

TEST_F(PageFetchTest, CancelDuringTheDirectRouteKeepsThePartialText) {
    QByteArray body(300000, 'a');
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 26);
    site.file("/stalls.txt", body, {.stallAfter = 150000});
    bool cancel = false;
    // Counts what the server has sent, which may be more than the client has read; hence a range
    // for the length below and not an exact size.
    yields.onYield = [this, &cancel](int) {
        if (site.streamedBytes("/stalls.txt") >= 150000)
            cancel = true;
    };
    QString text;
    EXPECT_EQ(ReadUrlText(site.url("/stalls.txt"), text, [&cancel] { return cancel; }), 1);
    // At least 102400 bytes must have been kept, and no more than the 150000 sent before the
    // stall.
    EXPECT_GE(text.size(), 102400);
    EXPECT_LE(text.size(), 150000);
    // The repeating alphabet shows that the partial text is the true beginning of the body, with
    // no gap in it.
    EXPECT_TRUE(QString::fromLatin1(body).startsWith(text));
}

TEST_F(PageFetchTest, ABodyThatBreaksOffIsNotAPage) {
    site.file("/dropped.txt", QByteArray(200000, 'd'), {.dropAfter = 120000});
    QString text = "x";
    EXPECT_EQ(ReadUrlText(site.url("/dropped.txt"), text), -1);
    // Unlike a cancel, a broken connection throws away the bytes that did arrive.
    EXPECT_EQ(text, "");
    QString finalUrl;
    EXPECT_EQ(FetchPage(site.url("/dropped.txt"), text, finalUrl), -1);
    // One request from the direct read above and three from FetchPage, which tries every route.
    EXPECT_EQ(site.requests("/dropped.txt"), 4);
}

TEST_F(PageFetchTest, AStalledServerIsAPageThatCouldNotBeFetchedAndSaysWhy) {
    test::ScopedNetTimeScale fast;
    test::RawReplyServer trickling(test::tricklingReply());
    test::RawReplyServer silent(test::silentReply());
    // One byte a second: data keeps coming, but the 5000 bytes would take well over an hour.
    site.file("/trickles.html", QByteArray(5000, 'a'), {.pieceBytes = 1, .pieceDelayMs = 1000});
    const QString addresses[] = {trickling.url("/p.html"), silent.url("/p.html"),
                                 site.url("/trickles.html")};
    for (const QString& address : addresses) {
        // Clears the message of the previous address, so the one checked below belongs to this
        // fetch.
        SetStatus(QString(), StatusBlack);
        QString text = "x";
        QString finalUrl;
        EXPECT_EQ(FetchPage(address, text, finalUrl), -1) << address.toStdString();
        EXPECT_EQ(text, "");
        EXPECT_EQ(runStatus().statusText, "タイムアウト " + address);
    }
    EXPECT_EQ(trickling.connections(), 3) << "each route was tried";
}

TEST_F(PageFetchTest, AFetchEndsAtItsOverallLimitHoweverSteadilyThePageComes) {
    // Fast enough for every rate floor, too slow to arrive whole within the limit of a fetch.
    test::ScopedNetTimeScale fast;
    // 200000 bytes in pieces of 2048 make 98 pieces, so at 100 ms apart the page needs nearly ten
    // seconds.
    site.file("/long.html", QByteArray(200000, 'a'), {.pieceBytes = 2048, .pieceDelayMs = 100});
    QString text;
    QString finalUrl;
    EXPECT_EQ(FetchPage(site.url("/long.html"), text, finalUrl), -1);
    EXPECT_EQ(runStatus().statusText, "タイムアウト " + site.url("/long.html"));
    EXPECT_EQ(site.requests("/long.html"), 3);
}

TEST_F(PageFetchTest, AnUntrustedCertificateGivesNoPageAndSaysWhy) {
    TestSite secure(TestSite::Scheme::Https);
    secure.page("/p.html", "<p>secret</p>");
    SetStatus(QString(), StatusBlack);
    QString text;
    QString finalUrl;
    EXPECT_EQ(FetchPage(secure.url("/p.html"), text, finalUrl), -1);
    EXPECT_EQ(text, "");
    EXPECT_EQ(runStatus().statusText, "証明書を確認できません " + secure.url("/p.html"));
    // The connection is given up during the TLS handshake, before any request is sent, so the site
    // counts none.
    EXPECT_EQ(secure.requests("/p.html"), 0);
}

// Every reply closes its connection, so the server's connection count is also the number of
// attempts.
test::RawReply busyReply(const QByteArray& retryAfter) {
    return {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 4\r\nConnection: close\r\n"
            "Retry-After: " +
                retryAfter + "\r\n\r\nbusy",
            0, false};
}

// Does not use the fixture, because that turns retries off; the limit of three shows in the status
// text below.
TEST(PageFetchRetryTest, ABusyServerIsAskedAgainAfterTheWaitAndCancelEndsTheWait) {
    const QByteArray page = "<p>at last</p>";
    // The replies are used in order: the two busy ones go to the document and request routes, the
    // page to the first retry. A Retry-After of 0 keeps the test from waiting.
    test::RawReplyServer server(
        {busyReply("0"),
         busyReply("0"),
         {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
              QByteArray::number(page.size()) + "\r\n\r\n" + page,
          0, false}});
    QString text;
    QString finalUrl;
    SetStatus(QString(), StatusBlack);
    EXPECT_EQ(FetchPage(server.url("/p.html"), text, finalUrl), 0);
    EXPECT_EQ(text, "<body><p>at last</p></body>");
    EXPECT_EQ(server.connections(), 3) << "both routes, then the document again";

    // A wait the server makes long ends at once on cancel, with nothing fetched.
    test::RawReplyServer slow({busyReply("100")});
    // Serves as the cancel check and turns true once the status announces the 100 second wait, so
    // the cancel is sure to fall inside that wait.
    const auto waiting = [] {
        return runStatus().statusText.startsWith(
            QStringLiteral("再試行 1/3（HTTP 503、100 秒後）"));
    };
    text = "x";
    EXPECT_EQ(FetchPage(slow.url("/p.html"), text, finalUrl, waiting), 1);
    EXPECT_TRUE(waiting());
    EXPECT_EQ(text, "");
    // Both routes were tried once and nothing was asked after the cancel.
    EXPECT_EQ(slow.connections(), 2);
}

} // namespace
} // namespace quarrix
