// Page bytes to the text the crawl reads: a page taken without decoding (ASCII, or UTF-8 read as
// UTF-8) gives the very bytes that decoding and encoding again would, every page reads as its
// chosen decoder reads it, and its markup comes out the same from those bytes as from the text.
// The first byte picks the server's Content-Type.
#include "net/html_markup.h"
#include "net/page_charset.h"
#include "property_failure.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstdint>
#include <iterator>

namespace {

using namespace quarrix;

constexpr const char* kContentTypes[] = {
    "",
    "text/html",
    "text/html; charset=utf-8",
    "text/html; charset=Shift_JIS",
    "text/html; charset=iso-8859-1",
    "text/html; charset=EUC-JP",
    "text/html; charset=utf-16",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 16 * 1024)
        return 0;
    const QByteArray contentType = kContentTypes[data[0] % std::size(kContentTypes)];
    const QByteArray body(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = DecodePageText(body, contentType);
    QStringDecoder decoder(PageCharset(body, contentType).constData());
    const QString decoded = decoder.isValid() ? decoder.decode(body) : DecodeCodePage932(body);
    if (text != decoded)
        fuzz::fail("not what the chosen decoder reads", body);
    const std::optional<QByteArray> asIs = PageTextAsUtf8(body, contentType);
    if (!asIs)
        return 0;
    if (*asIs != text.toUtf8())
        fuzz::fail("taken as it came, yet not the decoded text", body);
    if (HtmlDocumentInnerMarkupOfUtf8(*asIs) != HtmlDocumentInnerMarkup(text))
        fuzz::fail("the markup of the bytes is not the markup of the text", body);
    return 0;
}
