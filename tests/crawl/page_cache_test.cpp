#include "crawl/page_cache.h"
#include "core/run_state.h"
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

} // namespace
} // namespace quarrix
