#include "net/header_request.h"

#include "net/failure_notice.h"
#include "net/header_query.h"
#include "net/net_limits.h"

namespace quarrix {
namespace {

constexpr int kDefaultTimeoutSeconds = 15;

HttpRequestOptions headerOptions(int timeoutSeconds, const QString& foundOn) {
    const int timeoutMs =
        NetLimitMs((timeoutSeconds <= 0 ? kDefaultTimeoutSeconds : timeoutSeconds) * 1000);
    HttpRequestOptions options;
    options.foundOn = foundOn;
    options.connectTimeoutMs = timeoutMs;
    options.receiveTimeoutMs = timeoutMs;
    // A server that trickles its header keeps the rate above any floor; this limit ends it.
    options.totalTimeoutMs = NetLimitMs(kHeaderQueryLimitMs);
    options.bypassCaches = true;
    // A GET, not a HEAD: servers answer HEAD with other sizes or statuses at times, and the
    // answer wanted is the one a download would get. The body is abandoned once the headers are in.
    options.stopAfterHeaders = true;
    return options;
}

} // namespace

HeaderRequest::HeaderRequest(const QString& url, int timeoutSeconds, const QString& foundOn)
    : url_(url) {
    request_.emplace(url, headerOptions(timeoutSeconds, foundOn));
}

QString HeaderRequest::value(int headerKind) {
    if (headerKind != HeaderContentLength && headerKind != HeaderLastModified &&
        headerKind != HeaderStatusCode && headerKind != HeaderContentDisposition)
        return {};
    if (!request_->headersReceived()) {
        if (!reported_)
            ReportRequestFailure(request_->failure(), url_);
        reported_ = true;
        return {};
    }
    switch (headerKind) {
    case HeaderStatusCode:
        return QString::number(request_->status());
    case HeaderContentLength:
        return QString::fromLatin1(request_->header("Content-Length"));
    case HeaderContentDisposition:
        return QString::fromLatin1(request_->header("Content-Disposition"));
    default:
        return QString::fromLatin1(request_->header("Last-Modified"));
    }
}

} // namespace quarrix
