/*
 * Works out which address a capture should read. An .asx address is fetched as a page and searched
 * for a stream reference. For other addresses only the start of the body is read and searched the
 * same way, and the address itself is the source when that start holds no playlist.
 */
#include "capture/stream_address.h"

#include "core/run_state.h"

#include "crawl/regex_operations.h"
#include "files/file_operations.h"
#include "net/http_request.h"
#include "net/link_text.h"
#include "net/page_charset.h"
#include "net/page_fetch.h"

namespace quarrix {
namespace {

const QString kMmsReference = QStringLiteral("href *= *\\x22(mms://[^<>]+)\\x22");
const QString kOtherReference =
    QStringLiteral("href\\s*=\\s*(?:\\x22((?:https?|mmsh|rtsp)://[^\\x22<>]+)\\x22|"
                   "'((?:https?|mmsh|rtsp)://[^'<>]+)'|((?:https?|mmsh|rtsp)://[^\\s\\x22'<>]+))");

// A playlist is a short text; a media file or a live stream at the address is never read whole.
constexpr qint64 kPlaylistPeekBytes = 64 * 1024;
constexpr int kPeekLimitMs = 20000;

QString otherReference(const QString& text) {
    RegexEngine engine;
    engine.setPattern(kOtherReference);
    engine.setIgnoreCase(true);
    const QList<RegexMatch> matches = engine.execute(text);
    if (matches.isEmpty())
        return {};
    // The pattern has one group each for double-quoted, single-quoted and bare values; just the
    // alternative that matched fills its group, so the non-empty one is the address.
    for (const QString& group : matches.first().subMatches) {
        if (!group.isEmpty())
            return group;
    }
    return {};
}

bool holdsPlaylist(const QString& text) {
    return text.contains(QLatin1String("<asx"), Qt::CaseInsensitive);
}

// The start of what the address serves, as text.
QString peekText(const QString& url) {
    HttpRequestOptions options = rawReadOptions();
    options.totalTimeoutMs = kPeekLimitMs;
    options.cancelled = RunCancelled;
    QByteArray head;
    // Copies no more than the room left: with 60000 bytes held and 10000 arriving, 5536 are kept
    // and the result is false, as the limit of 65536 is reached.
    options.bodySink = [&head](const char* data, qsizetype size) {
        head.append(data, qMin(size, kPlaylistPeekBytes - head.size()));
        return head.size() < kPlaylistPeekBytes;
    };
    HttpRequest request(url, options);
    while (!request.finished() && !request.cancelled())
        request.step();
    // An empty text here makes CaptureSourceOf settle on the address itself.
    if (request.status() != 200)
        return {};
    return DecodePageText(head, request.header("Content-Type"));
}

} // namespace

QString StreamAddressIn(const QString& pageText) {
    if (pageText.isEmpty())
        return {};
    // The address names the saved file, so it is a link like any other taken from a page.
    QString address = RegexFirst(pageText, kMmsReference);
    if (address.isEmpty())
        address = otherReference(pageText);
    return LinkText(address);
}

QString ResolveStreamAddress(const QString& url) {
    QString text;
    QString finalUrl;
    FetchPage(url, text, finalUrl, RunCancelled);
    return StreamAddressIn(text);
}

QString CaptureSourceOf(const QString& url) {
    // No fallback on this path: an .asx page that names no stream gives an empty result, not
    // `url`.
    if (ExtensionOf(url).compare(u".asx", Qt::CaseInsensitive) == 0)
        return ResolveStreamAddress(url);
    const QString text = peekText(url);
    const QString address = StreamAddressIn(text);
    // A playlist without a usable stream also returns the empty address; returning `url` would
    // have the playlist's own text captured as media.
    if (!address.isEmpty() || holdsPlaylist(text))
        return address;
    return url;
}

} // namespace quarrix
