/*
 * Turns the address given for a capture into the address to read, by fetching at most the first 64
 * KiB and looking for a playlist there. peekText supplies the decoded text and its content type,
 * IsPlaylistText judges the first tag, and StreamAddressIn walks the tags with readTag to pick an
 * href. The scanner is no XML parser: unclosed elements and unquoted values are read too. A peek
 * answered with another status than 200 gives empty text, which counts as no playlist.
 */
#include "capture/stream_address.h"

#include "core/run_state.h"

#include "files/file_operations.h"
#include "net/http_request.h"
#include "net/link_text.h"
#include "net/page_charset.h"

#include <QStringDecoder>
#include <QStringView>

#include <algorithm>

namespace quarrix {
namespace {

// A playlist is a short text; a media file or a live stream at the address is never read whole.
constexpr qint64 kPlaylistPeekBytes = 64 * 1024;
// Bounds the whole request to 20 seconds, since a slow live stream might take far longer to fill
// the peek.
constexpr int kPeekLimitMs = 20000;

bool isNameCharacter(QChar c) {
    return !c.isSpace() && c != u'=' && c != u'>' && c != u'/' && c != u'<';
}

// The name is a view into the scanned text and must not outlive it; href is a copy of its own.
struct Tag {
    QStringView name;
    qsizetype end = -1; // just past the tag's ">", -1 when it has none
    QString href;
    bool hasHref = false;
};

// The tag opening at `from` (just past its "<"): its name and the value of its href attribute.
Tag readTag(QStringView text, qsizetype from) {
    Tag tag;
    qsizetype at = from;
    while (at < text.size() && isNameCharacter(text[at]))
        ++at;
    tag.name = text.mid(from, at - from);
    while (at < text.size()) {
        while (at < text.size() && (text[at].isSpace() || text[at] == u'/'))
            ++at;
        if (at >= text.size())
            break;
        if (text[at] == u'>') {
            tag.end = at + 1;
            return tag;
        }
        const qsizetype nameStart = at;
        while (at < text.size() && isNameCharacter(text[at]))
            ++at;
        if (at == nameStart) {
            ++at; // a stray "=" or "<"
            continue;
        }
        const QStringView name = text.mid(nameStart, at - nameStart);
        qsizetype look = at;
        while (look < text.size() && text[look].isSpace())
            ++look;
        // An attribute without a value: the position still lies just past its name, so the next
        // round reads on from there.
        if (look >= text.size() || text[look] != u'=')
            continue;
        at = look + 1;
        while (at < text.size() && text[at].isSpace())
            ++at;
        QStringView value;
        if (at < text.size() && (text[at] == u'"' || text[at] == u'\'')) {
            const QChar quote = text[at];
            const qsizetype close = text.indexOf(quote, at + 1);
            // A quote that never closes gives no value and leaves end at -1, which stops the
            // caller's walk.
            if (close < 0)
                break;
            value = text.mid(at + 1, close - at - 1);
            at = close + 1;
        } else {
            const qsizetype valueStart = at;
            // A "/" does not end an unquoted value, because addresses contain it.
            while (at < text.size() && !text[at].isSpace() && text[at] != u'>')
                ++at;
            value = text.mid(valueStart, at - valueStart);
        }
        // The first href wins; a repeated one is ignored.
        if (!tag.hasHref && name.compare(u"href", Qt::CaseInsensitive) == 0) {
            tag.hasHref = true;
            tag.href = value.toString();
        }
    }
    return tag;
}

// Past the byte order mark, blanks, processing instructions and comments: where the first element
// begins (at its "<"), or -1.
qsizetype firstElementAt(QStringView text) {
    qsizetype at = 0;
    for (;;) {
        while (at < text.size() && (text[at].isSpace() || text[at] == QChar(0xFEFF)))
            ++at;
        if (at >= text.size() || text[at] != u'<')
            return -1;
        if (text.mid(at).startsWith(u"<?")) {
            const qsizetype end = text.indexOf(u"?>", at);
            if (end < 0)
                return -1;
            at = end + 2;
        } else if (text.mid(at).startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(u"-->", at);
            if (end < 0)
                return -1;
            at = end + 3;
        } else {
            return at;
        }
    }
}

bool decodesCleanly(const QByteArray& bytes, const char* charset, QString* text) {
    QStringDecoder decoder(charset);
    *text = decoder.decode(bytes);
    // The assignment above runs the conversion, so the error can be asked for only after it. A
    // charset Qt does not have counts as a failed decoding.
    return decoder.isValid() && !decoder.hasError();
}

bool isAscii(const QByteArray& bytes) {
    // Where char is signed, a byte such as 0x82 is negative and would pass as below 0x80 without
    // the cast. Empty input counts as ASCII.
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

QString PlaylistText(const QByteArray& bytes, const QByteArray& contentType) {
    if (!DeclaredPageCharset(bytes, contentType).isEmpty() || isAscii(bytes))
        return DecodePageText(bytes, contentType);
    QString text;
    // UTF-8 goes first because its rules are stricter: the code page 932 bytes 82 A0 cannot begin
    // a UTF-8 character, while UTF-8 bytes can often be read as code page 932.
    if (decodesCleanly(bytes, "UTF-8", &text) || decodesCleanly(bytes, "Shift_JIS", &text))
        return text;
    return DecodePageText(bytes, contentType);
}

namespace {

bool isHtmlType(const QByteArray& contentType) {
    // Parameters and case are dropped: "Text/HTML; charset=x" becomes "text/html".
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "text/html" || type == "application/xhtml+xml";
}

bool hasScheme(const QString& address, QStringView scheme) {
    return address.size() > scheme.size() + 3 &&
           QStringView(address).left(scheme.size()).compare(scheme, Qt::CaseInsensitive) == 0 &&
           QStringView(address).mid(scheme.size(), 3) == u"://";
}

bool isOtherStream(const QString& address) {
    return hasScheme(address, u"http") || hasScheme(address, u"https") ||
           hasScheme(address, u"mmsh") || hasScheme(address, u"rtsp");
}

// The start of what the address serves, as text, and its content type.
QString peekText(const QString& url, QByteArray* contentType) {
    HttpRequestOptions options = rawReadOptions();
    options.totalTimeoutMs = kPeekLimitMs;
    options.cancelled = RunCancelled;
    QByteArray head;
    options.bodySink = [&head](const char* data, qsizetype size) {
        // Only what still fits is taken: with 60 KiB held, a 10 KiB block adds 4 KiB, and the sink
        // then returns false.
        head.append(data, qMin(size, kPlaylistPeekBytes - head.size()));
        return head.size() < kPlaylistPeekBytes;
    };
    HttpRequest request(url, options);
    while (!request.finished() && !request.cancelled())
        request.step();
    if (request.status() != 200)
        return {};
    if (contentType)
        *contentType = request.header("Content-Type");
    return PlaylistText(head, request.header("Content-Type"));
}

} // namespace

bool IsPlaylistText(const QString& text, const QByteArray& contentType) {
    const qsizetype first = firstElementAt(text);
    if (first < 0)
        return false;
    // Known element names are tested before the content type, so a playlist served as text/html is
    // still accepted.
    const QStringView name = readTag(text, first + 1).name;
    for (const QStringView element : {u"asx", u"entry", u"ref", u"entryref"}) {
        if (name.compare(element, Qt::CaseInsensitive) == 0)
            return true;
    }
    // Any other first tag: a page, when the server says so or the tag does.
    for (const QStringView element : {u"html", u"!doctype", u"head", u"body"}) {
        if (name.compare(element, Qt::CaseInsensitive) == 0)
            return false;
    }
    // An unknown first tag passes unless the type is HTML, so true here does not prove an asx
    // element; CaptureSourceOf checks for that itself.
    return !isHtmlType(contentType);
}

QString StreamAddressIn(const QString& pageText, const QByteArray& contentType) {
    if (pageText.isEmpty() || !IsPlaylistText(pageText, contentType))
        return {};
    QString other;
    const QStringView text(pageText);
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + 1 < text.size();) {
        // A closing tag gets an empty name, because "/" is no name character, and so never matches
        // below.
        const Tag tag = readTag(text, at + 1);
        if (tag.name.compare(u"ref", Qt::CaseInsensitive) == 0 ||
            tag.name.compare(u"entryref", Qt::CaseInsensitive) == 0) {
            // The address names the saved file, so it is a link like any other taken from a page.
            const QString address = LinkText(tag.href).trimmed();
            if (hasScheme(address, u"mms"))
                return address;
            if (other.isEmpty() && isOtherStream(address))
                other = address;
        }
        if (tag.end < 0)
            break;
        at = text.indexOf(u'<', tag.end);
    }
    return other;
}

// Follows one level only: the address found is returned without being fetched.
QString ResolveStreamAddress(const QString& url) {
    // Read as bytes and decoded by the page rules, never by the markup's guess.
    QByteArray contentType;
    const QString text = peekText(url, &contentType);
    return StreamAddressIn(text, contentType);
}

QString CaptureSourceOf(const QString& url) {
    // An ".asx" address is not handed back when its playlist names nothing; the result is then
    // empty.
    if (ExtensionOf(url).compare(u".asx", Qt::CaseInsensitive) == 0)
        return ResolveStreamAddress(url);
    QByteArray contentType;
    const QString text = peekText(url, &contentType);
    // Both tests are needed: the first also accepts other markup, such as an XML feed, and the
    // second alone would accept a web page that merely mentions the element.
    if (IsPlaylistText(text, contentType) &&
        text.contains(QLatin1String("<asx"), Qt::CaseInsensitive))
        return StreamAddressIn(text, contentType);
    return url;
}

} // namespace quarrix
