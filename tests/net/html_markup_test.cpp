/*
 * Parses HTML pages with HtmlDocumentInnerMarkup and its UTF-8 twin and compares the markup
 * written back, character for character. The tests then cover what surrounds the parse: NUL
 * characters, charset hints, reading links out of the result with LinkText, and the optional
 * callbacks that pause or cancel a long parse.
 */
#include "net/html_markup.h"
#include "net/link_text.h"

#include "support/qt_printers.h"
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// A page and the markup expected inside its html element, both as UTF-8.
struct MarkupCase {
    const char* page;
    const char* inner;
};

TEST(HtmlMarkupTest, WritesTheHtmlElementsContentWithTagsAndAttributesAsFound) {
    const MarkupCase cases[] = {
        {"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><A HREF=\"x.mp3\">X</A></BODY></HTML>",
         "<head><title>T</title></head><body><a href=\"x.mp3\">X</a></body>"},
        {"<html><body><a href=x.mp3 target=_blank>x</a></body></html>",
         "<body><a href=\"x.mp3\" target=\"_blank\">x</a></body>"},
        // Link text is not percent-encoded; a bare "&" comes out as the reference it stands for.
        {"<html><body><a href='日本 語.mp3?a=1&amp;b=2&c=3'>x</a></body></html>",
         "<body><a href=\"日本 語.mp3?a=1&amp;b=2&amp;c=3\">x</a></body>"},
        {"<html><body><img src=a.jpg><br><input type=checkbox checked></body></html>",
         "<body><img src=\"a.jpg\"><br><input type=\"checkbox\" checked=\"checked\"></body>"},
        {"<html><head><script>document.write('<a href=\"s.mp3\">' + (1 < "
         "2))</script></head></html>",
         "<head><script>document.write('<a href=\"s.mp3\">' + (1 < 2))</script></head>"},
        {"<html><body><!-- <a href=c.mp3> --><p>a &lt; b &amp; c&nbsp;d</p></body></html>",
         "<body><!-- <a href=c.mp3> --><p>a &lt; b &amp; c&nbsp;d</p></body>"},
        // Markup after the end of the page comes out in an html element of its own.
        {"<html><body>x</body></html>\n<!-- c --><script>a<b</script><a href=late.mp3>l</a>",
         "<body>x</body><html><script>a<b</script><a href=\"late.mp3\">l</a></html>"},
        {"<html><body><a title=\"say &quot;hi&quot;\" href=q>q</a></body></html>",
         "<body><a title=\"say &quot;hi&quot;\" href=\"q\">q</a></body>"},
        {"<p>1 > 0 \"q\" &amp;&nbsp;</p><a title='a<b>c&nbsp;d\"' href=x>&#160;x&nbsp;</a>",
         "<body><p>1 &gt; 0 \"q\" &amp;&nbsp;</p><a title=\"a<b>c&nbsp;d&quot;\" "
         "href=\"x\">&nbsp;x&nbsp;</a></body>"},
        {"<p>\xC2\xA9 \xC2\xA0\xC2\xA0 &lt;&gt;</p>",
         "<body><p>\xC2\xA9 &nbsp;&nbsp; &lt;&gt;</p></body>"},
    };
    // Each page goes through both entry points, so a change to one that the other does not follow
    // shows up here.
    for (const MarkupCase& c : cases) {
        EXPECT_EQ(HtmlDocumentInnerMarkup(QString::fromUtf8(c.page)), QString::fromUtf8(c.inner))
            << c.page;
        // Text at hand as UTF-8 comes out the same.
        EXPECT_EQ(HtmlDocumentInnerMarkupOfUtf8(QByteArray(c.page)), QString::fromUtf8(c.inner))
            << c.page;
    }
}

TEST(HtmlMarkupTest, ANulDoesNotEndTheDocument) {
    const QString page = QStringLiteral("<a href='a.mp3") + QChar(0) +
                         QStringLiteral(".mp3'>a</a><a href=b.mp3>b</a>");
    // The NUL is dropped and the text on both sides joins up, so the first link becomes
    // "a.mp3.mp3"; the second link shows that parsing went on after it.
    const QString inner =
        QStringLiteral("<body><a href=\"a.mp3.mp3\">a</a><a href=\"b.mp3\">b</a></body>");
    EXPECT_EQ(HtmlDocumentInnerMarkup(page), inner);
    EXPECT_EQ(HtmlDocumentInnerMarkupOfUtf8(page.toUtf8()), inner);
}

// Whatever a route writes, the link taken from it is the value a browser reads.
TEST(HtmlMarkupTest, ALinkFromTheDocumentIsTheAttributeValueAsABrowserReadsIt) {
    const QString inner = HtmlDocumentInnerMarkup(QStringLiteral(
        "<a href='q.mp3?id=1&x=2.mp3'>1</a><a href='q.mp3?id=1&amp;x=2&#38;y=3&amp;amp;z'>2</a>"));
    // The markup holds four quotes, two for each href, so splitting gives five pieces with the
    // attribute values at 1 and 3. The size is asserted first because both are then read by index.
    const QStringList values = inner.split(u'"');
    ASSERT_EQ(values.size(), 5) << inner.toStdString();
    EXPECT_EQ(LinkText(values[1]), QStringLiteral("q.mp3?id=1&x=2.mp3"));
    // References are resolved once: "&amp;amp;z" in the page stands for the text "&amp;z" and must
    // not shrink further to "&z".
    EXPECT_EQ(LinkText(values[3]), QStringLiteral("q.mp3?id=1&x=2&y=3&amp;z"));
}

TEST(HtmlMarkupTest, AFragmentGetsItsDocumentAndACharsetHintDoesNotDecodeTwice) {
    EXPECT_EQ(HtmlDocumentInnerMarkup(QStringLiteral("<a href=x.mp3>x</a>")),
              QStringLiteral("<body><a href=\"x.mp3\">x</a></body>"));
    // The text is already decoded, so the Shift_JIS named in the page must not be applied to it;
    // doing so would garble the Japanese body.
    const QString page =
        QStringLiteral("<html><head><meta charset=\"Shift_JIS\"></head><body>番組～</body></html>");
    EXPECT_TRUE(HtmlDocumentInnerMarkup(page).contains(QStringLiteral("<body>番組～</body>")));
    // An empty page gives an empty result, not an empty body element.
    EXPECT_EQ(HtmlDocumentInnerMarkup(QString()), QString());
}

// The page is long enough for several pauses, and the link after the closing html tag checks that
// its tail is not lost when the parse is cut into pieces.
TEST(HtmlMarkupTest, ALongPageLetsEventsRunWhileItIsParsedAndComesOutTheSame) {
    QString page = QStringLiteral("<html><body>");
    for (int i = 0; i < 10000; ++i)
        page += QStringLiteral("<a href=\"f%1.mp3\">%1</a>\n").arg(i);
    page += QStringLiteral("</body></html><a href=\"after.mp3\">a</a>");
    int pauses = 0;
    const QString paused = HtmlDocumentInnerMarkup(page, [&pauses] { ++pauses; });
    EXPECT_GE(pauses, 4);
    EXPECT_EQ(paused, HtmlDocumentInnerMarkup(page));
    EXPECT_TRUE(paused.contains(QStringLiteral("after.mp3")));
}

TEST(HtmlMarkupTest, ACancelEndsTheParseAtItsNextPause) {
    QString page = QStringLiteral("<html><body>");
    for (int i = 0; i < 20000; ++i)
        page += QStringLiteral("<a href=\"f%1.mp3\">%1</a>\n").arg(i);
    int pauses = 0;
    int asked = 0;
    // The cancel is asked for after a pause inside the parse, not after the one before it. With
    // pauses at 2 the first answer is no; with pauses at 3 the second is yes, and the parse ends
    // with an empty result instead of the markup so far.
    const QString markup = HtmlDocumentInnerMarkup(
        page, [&pauses] { ++pauses; },
        [&pauses, &asked] {
            ++asked;
            return pauses >= 3;
        });
    EXPECT_EQ(markup, QString());
    // One pause before the parse, two in it.
    EXPECT_EQ(pauses, 3) << "the parse went on past the cancel";
    EXPECT_EQ(asked, 2);
    // An empty pause callback is allowed, and a cancel check that keeps answering no leaves the
    // result alone.
    EXPECT_FALSE(HtmlDocumentInnerMarkup(page, {}, [] { return false; }).isEmpty());
}

} // namespace
} // namespace quarrix
