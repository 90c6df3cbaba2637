/*
 * Encodes a known Japanese paragraph in several charsets and checks that DecodePageText gives it
 * back, so a wrong choice shows up as garbled text. A byte order mark comes first, then the
 * Content-Type header, then a meta tag, then detection from the bytes. Plain text that declares
 * nothing counts as Shift_JIS.
 */
#include "net/japanese_samples.h"
#include "net/page_charset.h"

#include "support/qt_printers.h"
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using test::encoded;
using test::japaneseParagraph;

// Only the text is encoded, while the markup stays ASCII. That fits Shift_JIS, EUC-JP and UTF-8
// but not UTF-16, so the byte order mark test encodes its whole page instead.
QByteArray htmlPage(const QByteArray& head, const QString& text, const char* encoding) {
    return "<html><head>" + head + "<title>t</title></head><body><p>" + encoded(text, encoding) +
           "</p></body></html>";
}

struct CharsetCase {
    const char* what;
    QByteArray contentType;
    QByteArray head;
    // How the bytes are really written; contentType and head are only what the page claims.
    const char* encoding;
};

TEST(PageCharsetTest, DecodesByHeaderThenMetaThenDetection) {
    const QString text = japaneseParagraph();
    // Where header and meta disagree, the meta tag is the false one, so following it would garble
    // the paragraph.
    const CharsetCase cases[] = {
        {"header", "text/html; charset=Shift_JIS", "", "Shift_JIS"},
        {"quoted header", "text/html; charset=\"EUC-JP\"", "", "EUC-JP"},
        {"header beats meta", "text/html;charset=euc-jp", "<meta charset=\"utf-8\">", "EUC-JP"},
        {"meta charset", "text/html", "<meta charset=\"Shift_JIS\">", "Shift_JIS"},
        {"meta http-equiv", "text/html",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=x-sjis\">", "Shift_JIS"},
        {"meta euc", "", "<meta http-equiv=Content-Type content='text/html; charset=EUC-JP'>",
         "EUC-JP"},
        {"unknown label falls through to meta", "text/html; charset=bogus", "<meta charset=euc-jp>",
         "EUC-JP"},
        {"detected Shift_JIS", "text/html", "", "Shift_JIS"},
        {"detected EUC-JP", "text/html", "", "EUC-JP"},
        {"detected UTF-8", "", "", "UTF-8"},
    };
    for (const CharsetCase& c : cases) {
        const QString decoded = DecodePageText(htmlPage(c.head, text, c.encoding), c.contentType);
        EXPECT_TRUE(decoded.contains(text)) << c.what << ": " << decoded.toStdString();
    }
}

TEST(PageCharsetTest, ByteOrderMarkWinsOverTheHeaderAndMetaAndIsDropped) {
    // The false meta tag is part of the text, so each case has a wrong claim to withstand even
    // when its header names no charset.
    const QString text = QStringLiteral("<meta charset=Shift_JIS><p>") + japaneseParagraph();
    const struct {
        const char* what;
        QByteArray mark;
        const char* encoding;
        QByteArray contentType;
    } cases[] = {
        {"UTF-8 served as Shift_JIS", "\xEF\xBB\xBF", "UTF-8", "text/html; charset=Shift_JIS"},
        {"UTF-8 undeclared", "\xEF\xBB\xBF", "UTF-8", "text/html"},
        {"UTF-16LE served as UTF-8", "\xFF\xFE", "UTF-16LE", "text/html; charset=utf-8"},
        {"UTF-16BE served as EUC-JP", "\xFE\xFF", "UTF-16BE", "text/html; charset=EUC-JP"},
    };
    for (const auto& c : cases) {
        const QString decoded = DecodePageText(c.mark + encoded(text, c.encoding), c.contentType);
        // Full equality, because a mark left at the front would pass a contains() check.
        EXPECT_EQ(decoded, text) << c.what;
    }
}

TEST(PageCharsetTest, UndeclaredPlainTextIsCodePage932) {
    // Pure ASCII bytes fit every charset in question, so this shows the default and not a
    // detection.
    EXPECT_EQ(PageCharset("<html><body>plain</body></html>", ""), "Shift_JIS");
    // The Windows form of Shift_JIS: a wave dash is the full-width tilde, 0x5C a backslash.
    EXPECT_EQ(DecodeCodePage932("\x81\x60\x5C\x87\x40"), QStringLiteral("～\\①"));
}

} // namespace
} // namespace quarrix
