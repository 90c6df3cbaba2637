// "OnlyUnderRoot" through a real crawl: which child pages are followed and which files are listed
// when the crawl must stay below its root.
#include "crawl/generation_fixture.h"

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::anchors;
using test::TestSite;

class CrawlScopeTest : public test::GenerationFixture {
protected:
    // The root page /a/index.html links a page below it, which links a page of another site and
    // one beside itself; the root also links a page of the other site, which links nothing.
    void buildSites() {
        const QString otherPage = other.url("/o.html");
        const QString otherFromSub = other.url("/from-sub.html");
        site.page("/a/index.html", anchors({"sub/p.html", otherPage, "a.mp3"}))
            .page("/a/sub/p.html", anchors({otherFromSub, "p2.html", "sub.mp3"}))
            .page("/a/sub/p2.html", anchors({"p2.mp3"}));
        other.page("/o.html", anchors({"o.mp3"})).page("/from-sub.html", anchors({"f.mp3"}));
    }
    TestSite other;
};

struct ScopeCase {
    const char* name;
    bool onlyInSite;
    QStringList links;
    int otherFromSubRequests;
};

// The case as the name of its test.
void PrintTo(const ScopeCase& c, std::ostream* out) {
    *out << c.name;
}

class ChildScopeTest : public CrawlScopeTest, public testing::WithParamInterface<ScopeCase> {};

// On the root page every link is followed, as the root page's directory lies in the root base. On
// a page below the root a link to another site is refused, a relative one followed.
TEST_P(ChildScopeTest, BelowTheRootOnlyRelativeLinksAreFollowed) {
    buildSites();
    useRow(
        {.root = site.url("/a/index.html"), .depth = u"2"_s, .onlyInSite = GetParam().onlyInSite});
    generate();
    EXPECT_EQ(links(), GetParam().links);
    EXPECT_EQ(other.requests(u"/o.html"_s), 1);
    EXPECT_EQ(other.requests(u"/from-sub.html"_s), GetParam().otherFromSubRequests);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChildScopeTest,
    testing::Values(
        ScopeCase{
            "Anywhere", false, {u"a.mp3"_s, u"f.mp3"_s, u"p2.mp3"_s, u"sub.mp3"_s, u"o.mp3"_s}, 1},
        // Relative file links are always under the root.
        ScopeCase{"OnlyUnderRoot", true, {u"a.mp3"_s, u"p2.mp3"_s, u"sub.mp3"_s, u"o.mp3"_s}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A written file address counts as under the root when its directory occurs in the root base;
// relative links always do.
TEST_F(CrawlScopeTest, AbsoluteFileLinksMustLieInTheRootsDirectory) {
    const QString inRoot = site.url("/a/x.mp3");
    const QString belowRoot = site.url("/a/sub/y.mp3");
    const QString aboveRoot = site.url("/z.mp3");
    QString otherSite = other.url("/w.mp3");
    otherSite.replace(u"http://"_s, u"HTTP://"_s);
    site.page("/a/index.html", anchors({inRoot, belowRoot, aboveRoot, otherSite, "sub/v.mp3"}));
    useRow({.root = site.url("/a/index.html"), .depth = u"0"_s, .onlyInSite = true});
    generate();
    EXPECT_EQ(links(), (QStringList{inRoot, aboveRoot, u"sub/v.mp3"_s}));
}

} // namespace
} // namespace quarrix
