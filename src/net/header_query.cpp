#include "net/header_query.h"

#include "net/failure_notice.h"
#include "net/http_request.h"
#include "net/net_limits.h"

namespace quarrix {
namespace {

constexpr int kDefaultTimeoutSeconds = 15;

} // namespace

QString QueryHttpHeader(const QString& url, int headerKind, int timeoutSeconds) {
    if (headerKind != HeaderContentLength && headerKind != HeaderLastModified &&
        headerKind != HeaderStatusCode)
        return {};
    const int timeoutMs =
        NetLimitMs((timeoutSeconds <= 0 ? kDefaultTimeoutSeconds : timeoutSeconds) * 1000);
    HttpRequestOptions options;
    options.connectTimeoutMs = timeoutMs;
    options.receiveTimeoutMs = timeoutMs;
    // A server that trickles its header keeps the rate above any floor; this limit ends it.
    options.totalTimeoutMs = NetLimitMs(kHeaderQueryLimitMs);
    options.bypassCaches = true;
    // A GET, not a HEAD: servers answer HEAD with other sizes or statuses at times, and the
    // answer wanted is the one a download would get. The body is abandoned once the headers are in.
    options.stopAfterHeaders = true;
    HttpRequest request(url, options);
    while (!request.finished() && !request.headersReceived())
        request.step();
    if (!request.headersReceived()) {
        ReportRequestFailure(request.failure(), url);
        return {};
    }
    switch (headerKind) {
    case HeaderStatusCode:
        return QString::number(request.status());
    case HeaderContentLength:
        return QString::fromLatin1(request.header("Content-Length"));
    default:
        return QString::fromLatin1(request.header("Last-Modified"));
    }
}

} // namespace quarrix
