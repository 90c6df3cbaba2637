/*
 * Checks how the encoding of a page is chosen and how its bytes become text. Pages are built from
 * known Japanese text in a known encoding, given a header, a meta tag, a byte order mark or no
 * label, and decoded again. The last test sets three functions against each other: PageCharset
 * names the encoding, DecodePageText decodes, and PageTextAsUtf8 hands back bytes where decoding
 * can be skipped.
 */
#include "net/japanese_samples.h"
#include "net/page_charset.h"

#include "support/qt_printers.h"
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

using test::encoded;
using test::japaneseParagraph;

// Only the paragraph is encoded; the markup around it stays ASCII bytes. That suits Shift_JIS,
// EUC-JP and UTF-8, but a UTF-16 page could not be built this way.
QByteArray htmlPage(const QByteArray& head, const QString& text, const char* encoding) {
    return "<html><head>" + head + "<title>t</title></head><body><p>" + encoded(text, encoding) +
           "</p></body></html>";
}

// contentType and head are what the page claims, encoding is what its bytes really are. Where the
// two claims disagree, the text survives only if the right one is believed.
struct CharsetCase {
    const char* what;
    QByteArray contentType;
    QByteArray head;
    const char* encoding;
};

TEST(PageCharsetTest, DecodesByHeaderThenMetaThenDetection) {
    const QString text = japaneseParagraph();
    const CharsetCase cases[] = {
        {"header", "text/html; charset=Shift_JIS", "", "Shift_JIS"},
        {"quoted header", "text/html; charset=\"EUC-JP\"", "", "EUC-JP"},
        {"header in capitals beats meta", "TEXT/HTML; CHARSET=EUC-JP", "<meta charset=utf-8>",
         "EUC-JP"},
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
        // The decoded page still holds its markup, so the paragraph is looked for inside it.
        EXPECT_TRUE(decoded.contains(text)) << c.what << ": " << decoded.toStdString();
    }
}

TEST(PageCharsetTest, ByteOrderMarkWinsOverTheHeaderAndMetaAndIsDropped) {
    // The text carries a meta tag naming Shift_JIS, so in every case the mark has to win over a
    // wrong meta as well as over any header.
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
        // The whole text is compared, so a mark left at the front as a character would fail.
        EXPECT_EQ(decoded, text) << c.what;
    }
}

TEST(PageCharsetTest, UndeclaredPlainTextIsCodePage932) {
    // With no label and nothing but ASCII there is no evidence to detect from, and the answer is
    // the fallback.
    EXPECT_EQ(PageCharset("<html><body>plain</body></html>", ""), "Shift_JIS");
    // The Windows form of Shift_JIS: a wave dash is the full-width tilde, 0x5C a backslash.
    EXPECT_EQ(DecodeCodePage932("\x81\x60\x5C\x87\x40"), QStringLiteral("～\\①"));
}

// Text that needs no decoding is taken as it came; every page reads as its decoder reads it, and
// the UTF-8 shortcut gives the bytes that decoding and encoding again would.
TEST(PageCharsetTest, PagesTakenWithoutDecodingReadAsTheirDecoderReadsThem) {
    const QByteArray sjis = encoded(japaneseParagraph(), "Shift_JIS");
    const QByteArray utf8 = japaneseParagraph().toUtf8();
    // Bytes below 0x80 are not enough for the shortcut: an escape or a HZ shift can hide Japanese
    // text in them, and the controls 0x1A, 0x1C and 0x7F read differently in code page 932. The
    // same controls declared as UTF-8 pass unchanged.
    const struct {
        const char* what;
        QByteArray bytes;
        QByteArray contentType;
        bool asIs; // the shortcut applies
    } cases[] = {
        {"ASCII undeclared", "<a href=\"x.mp3\">x</a>\n\t\r", "text/html", true},
        {"ASCII with a NUL", QByteArray("<a>\0</a>", 9), "", true},
        {"code page 932 swaps these controls", "a\x1A b\x1C c\x7F", "text/html", false},
        {"the swapped controls read as UTF-8", "a\x1A b\x1C c\x7F", "text/html; charset=utf-8",
         true},
        {"an escape is for the detector", "\x1B$B0lHV\x1B(B", "", false},
        {"so is a HZ shift", "~{<:Ky2;~}", "", false},
        {"a tilde alone is ASCII", "<a href=\"/~user/\">~ {</a>~", "", true},
        {"meta charset on ASCII", "<meta charset=\"Shift_JIS\"><p>plain</p>", "", true},
        {"ASCII as EUC-JP", "<p>plain</p>", "text/html; charset=EUC-JP", false},
        {"ASCII as UTF-16", "<p>plain</p>", "text/html; charset=utf-16", false},
        {"ASCII in windows-1252", "<p>plain</p>", "text/html; charset=iso-8859-1", true},
        {"UTF-8 declared", "<p>" + utf8 + "</p>", "text/html; charset=UTF-8", true},
        {"UTF-8 detected", "<p>" + utf8 + "</p>", "", true},
        {"UTF-8 with a byte order mark", "\xEF\xBB\xBF<p>" + utf8, "", false},
        {"invalid UTF-8", "<p>\xC3\x28 \xED\xA0\x80 \xF8\x88\x80\x80\x80</p>",
         "text/html; charset=utf-8", false},
        {"overlong UTF-8", "<p>\xC0\xAF</p>", "text/html; charset=utf-8", false},
        {"Shift_JIS", "<p>" + sjis + "</p>", "text/html; charset=Shift_JIS", false},
        {"Shift_JIS detected", "<p>" + sjis + "</p>", "", false},
        {"empty", "", "", true},
    };
    for (const auto& c : cases) {
        const QString decoded = DecodePageText(c.bytes, c.contentType);
        // The reference decoder takes its encoding from PageCharset, so this compares the two
        // functions with each other and does not prove that the encoding is the right one.
        // QStringDecoder drops a leading byte order mark by default, as DecodePageText must.
        QStringDecoder decoder(PageCharset(c.bytes, c.contentType).constData());
        EXPECT_EQ(decoded, decoder.decode(c.bytes)) << c.what;
        const std::optional<QByteArray> asIs = PageTextAsUtf8(c.bytes, c.contentType);
        // Checked in both directions: taking the shortcut where it does not apply fails, and so
        // does missing it where it does.
        EXPECT_EQ(asIs.has_value(), c.asIs) << c.what;
        if (asIs) {
            EXPECT_EQ(*asIs, decoded.toUtf8()) << c.what;
        }
    }
}

} // namespace
} // namespace quarrix
