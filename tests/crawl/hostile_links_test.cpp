// Pages that try to smuggle control characters or escaped text into the links they offer, read
// through each route a page can come by.
#include "crawl/generation_fixture.h"
#include "crawl/link_extraction.h"
#include "net/page_fetch.h"
#include "support/file_rows.h"

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

// Raw bytes: a NUL, TABs, a CR and a DEL inside attribute values, and escaped ampersands.
QByteArray hostilePage() {
    QByteArray page = "<html><body>\n";
    // The length is passed because the text holds a NUL, where a plain C string would end. It
    // counts 9 bytes through the opening quote, 7 for old.mp3, 1 NUL, 4 for .mp3 and 10 for the
    // rest, 31 in all; a change to the text must change it too.
    page += QByteArray("<a href=\"old.mp3\0.mp3\">nul</a>\n", 31);
    page += "<a href=\"t\tab\r.mp3\">tab</a>\n";
    // The literal is broken in two so that the hex escape ends at 7F; in one piece it would take
    // the following e as another digit.
    page += "<a href=\"d\x7F"
            "el.mp3\">del</a>\n";
    page += "<a href=\"q.mp3?id=1&amp;x=2.mp3\">amp</a>\n";
    // References 38 and hex 26 both stand for an ampersand and must decode to one; reference 9 is
    // a TAB and must vanish.
    page += "<a href=\"n.mp3?a=1&#38;b=2&#x26;c=3&#9;.mp3\">numeric</a>\n";
    return page + "</body></html>\n";
}

const QStringList kCleanLinks{u"old.mp3.mp3"_s, u"tab.mp3"_s, u"del.mp3"_s, u"q.mp3?id=1&x=2.mp3"_s,
                              u"n.mp3?a=1&b=2&c=3.mp3"_s};

// Candidates for which CleanFileLink gives no value are skipped, and repeats are kept, so the
// result can be compared link by link.
QStringList fileLinksOf(const QString& pageText) {
    QStringList links;
    for (const QString& tag : PageTags(pageText))
        for (const QString& candidate : TagCandidates(tag, EffectiveFilePattern(u".mp3"_s)))
            if (const auto link = CleanFileLink(candidate))
                links.append(*link);
    return links;
}

class HostileLinksTest : public test::GenerationFixture {};

// The same extraction runs over all three texts, so a difference points at the text a route
// returned.
TEST_F(HostileLinksTest, EveryPageRouteGivesTheSameCleanLinks) {
    site.file(u"/h.html"_s, hostilePage(), {.contentType = "text/html; charset=UTF-8"});
    const QString url = site.url(u"/h.html"_s);
    const std::optional<HtmlDocument> document = LoadHtmlDocument(url, 20);
    ASSERT_TRUE(document);
    EXPECT_EQ(fileLinksOf(document->innerMarkup), kCleanLinks) << "document route";
    QString text;
    ASSERT_EQ(RequestPageText(url, text, QString()), 0);
    EXPECT_EQ(fileLinksOf(text), kCleanLinks) << "request route";
    ASSERT_EQ(ReadUrlText(url, text), 0);
    EXPECT_EQ(fileLinksOf(text), kCleanLinks) << "raw route";
}

TEST_F(HostileLinksTest, AGeneratedListHoldsOnlyCleanLinksAndAddresses) {
    QByteArray based = "<html><head><base href=\"http://127.0.0.1:1/b\tase/\"></head><body>"
                       "<a href=\"x&amp;y.mp3\">x</a></body></html>";
    // The link to based.html replaces the end tag. The default depth of 1 lets the crawl follow
    // it, so that page's file comes after the five found here.
    site.file(u"/index.html"_s, hostilePage().replace("</body>", "<a href=\"based.html\">b</a>"),
              {.contentType = "text/html"})
        .file(u"/based.html"_s, based, {.contentType = "text/html"});
    useRow({.root = site.url(u"/index.html"_s)});
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(links(), kCleanLinks + QStringList{u"x&y.mp3"_s});
    const QStringList addresses = column(FileRowAbsolute);
    ASSERT_EQ(addresses.size(), kCleanLinks.size() + 1);
    EXPECT_EQ(addresses[0], site.url(u"/old.mp3.mp3"_s));
    // Positions follow kCleanLinks, so reordering that list moves this index as well.
    EXPECT_EQ(addresses[3], site.url(u"/q.mp3?id=1&x=2.mp3"_s));
    EXPECT_EQ(addresses.last(), u"http://127.0.0.1:1/base/x&y.mp3"_s);
    // Seven fields are parted by six TABs; one left inside a link would make an eighth.
    for (const QString& row : test::RowTexts(fileList.lstUrl_All))
        EXPECT_EQ(row.split(u'\t').size(), 7) << row.toStdString();
}

// The row keeps a link without its backslashes; the repeat test looks for that same form, with and
// without the server asked about every file.
TEST_F(HostileLinksTest, ALinkWithBackslashesIsListedOnce) {
    for (const bool dispModify : {false, true}) {
        // Once C++ has read the escapes, the fourth link holds two backslashes in a row. Both go,
        // which makes it equal to the fifth.
        site.page(u"/index.html"_s, u"<a href=\"s\\a.mp3\">1</a> <a href=\"s\\a.mp3\">2</a> "
                                    u"<a href=\"sa.mp3\">3</a> <a href=\"t\\\\b.mp3\">4</a> "
                                    u"<a href=\"tb.mp3\">5</a>"_s);
        useRow({.root = site.url(u"/index.html"_s), .dispModify = dispModify});
        EXPECT_EQ(generate(), GenerationDone);
        EXPECT_EQ(links(), (QStringList{u"sa.mp3"_s, u"tb.mp3"_s})) << dispModify;
        EXPECT_EQ(column(FileRowAbsolute),
                  (QStringList{site.url(u"/sa.mp3"_s), site.url(u"/tb.mp3"_s)}));
    }
}

} // namespace
} // namespace quarrix
