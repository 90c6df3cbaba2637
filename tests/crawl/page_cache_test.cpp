#include "core/run_state.h"
#include "core/transfer_parallelism.h"
#include "crawl/page_cache.h"
#include "net/http_session.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// A page dropped after its last reading is fetched afresh if it is wanted after all; a page that
// failed is remembered as failed, however it is asked for again.
TEST(PageCacheTest, APageThatFailedIsNotAskedForAgain) {
    runState().CancelRequested = false;
    test::CountingYield yields;
    test::TestSite site;
    site.page(u"/ok.html"_s, u"<a href=x.mp3>x</a>"_s).status(u"/gone.html"_s, 404);
    const QString ok = site.url(u"/ok.html"_s);
    const QString gone = site.url(u"/gone.html"_s);
    PageCache pages;
    EXPECT_EQ(pages.fetch(ok)->result, 0);
    const int failed = pages.fetch(gone)->result;
    EXPECT_TRUE(failed < 0 || failed == 404) << failed;
    const int requestsPerFetch = site.requests(u"/gone.html"_s);
    ASSERT_GT(requestsPerFetch, 0);

    pages.forget(ok);
    pages.forget(gone);
    EXPECT_EQ(pages.fetch(ok)->result, 0);
    EXPECT_EQ(site.requests(u"/ok.html"_s), 2);
    pages.fetchAhead(gone);
    EXPECT_EQ(pages.fetch(gone)->result, failed);
    EXPECT_EQ(site.requests(u"/gone.html"_s), requestsPerFetch);
}

// Pages asked ahead stay within the server's share while under way, and within a count once in;
// with one transfer at a time none is asked ahead.
TEST(PageCacheTest, PagesAskedAheadAreBounded) {
    runState().CancelRequested = false;
    test::CountingYield yields;
    test::TestSite site;
    for (int n = 0; n < 200; ++n) {
        site.page(u"/p%1.html"_s.arg(n), u"<a href=x.mp3>x</a>"_s);
        site.page(u"/stalled%1.html"_s.arg(n), u"<a href=x.mp3>x</a>"_s, {.stallAfter = 5});
    }
    {
        PageCache stalled;
        for (int n = 0; n < 20; ++n)
            stalled.fetchAhead(site.url(u"/stalled%1.html"_s.arg(n)));
        EXPECT_EQ(stalled.aheadCount(), ParallelTransfersPerHost());
    }
    {
        SetParallelTransfers(1);
        PageCache one;
        one.fetchAhead(site.url(u"/p0.html"_s));
        EXPECT_EQ(one.aheadCount(), 0);
        SetParallelTransfers(kDefaultParallelTransfers);
    }
    PageCache pages;
    for (int n = 0; n < 200; ++n) {
        const QString address = site.url(u"/p%1.html"_s.arg(n));
        for (int wait = 0; wait < 500 && !pages.serverHasRoom(address); ++wait)
            sharedHttpSession().drive(10);
        pages.fetchAhead(address);
    }
    EXPECT_GT(pages.aheadCount(), ParallelTransfersPerHost());
    EXPECT_LT(pages.aheadCount(), 200);
    EXPECT_FALSE(pages.holdsRoom());
    // A page dropped is asked for afresh when it is wanted after all.
    const QString first = site.url(u"/p0.html"_s);
    pages.dropAhead(first);
    EXPECT_EQ(pages.fetch(first)->result, 0);
    EXPECT_EQ(site.requests(u"/p0.html"_s), 2);
}

// The page the crawl waits for takes a place in its server's share like a page asked ahead: while
// it is out, the pages asked ahead fill only the rest, and the server never has more at once.
TEST(PageCacheTest, ThePageWaitedForCountsInItsServersShare) {
    runState().CancelRequested = false;
    test::CountingYield yields;
    test::TestSite site;
    for (int n = 0; n < 20; ++n)
        site.page(u"/stalled%1.html"_s.arg(n), u"<a href=x.mp3>x</a>"_s, {.stallAfter = 5});
    PageCache pages;
    int waits = 0;
    // Every page stalls, so all the server sees is under way at once; the run is cancelled after
    // a few looks to end the wait.
    pages.setWhileWaiting([&] {
        for (int n = 1; n < 20; ++n)
            pages.fetchAhead(site.url(u"/stalled%1.html"_s.arg(n)));
        if (++waits == 20)
            runState().CancelRequested = true;
    });
    pages.fetch(site.url(u"/stalled0.html"_s));
    runState().CancelRequested = false;
    const int share = ParallelTransfersPerHost();
    EXPECT_EQ(pages.aheadCount(), share - 1);
    int asked = 0;
    for (int n = 0; n < 20; ++n)
        asked += site.requests(u"/stalled%1.html"_s.arg(n));
    EXPECT_LE(asked, share);
}

} // namespace
} // namespace quarrix
