#include "net/header_request.h"

#include "net/event_pacing.h"
#include "net/failure_notice.h"
#include "net/header_query.h"
#include "net/http_session.h"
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

HeaderRequest::HeaderRequest(const QString& url, int timeoutSeconds, const QString& foundOn,
                             CancelCheck cancelled)
    : url_(url), timeoutSeconds_(timeoutSeconds), foundOn_(foundOn),
      cancelled_(std::move(cancelled)) {
    request_.emplace(url, headerOptions(timeoutSeconds, foundOn));
}

bool HeaderRequest::done() {
    if (answered_)
        return true;
    if (retry_.waiting()) {
        // Cancelled, the last answer stands.
        if (cancelled_ && cancelled_())
            return answered_ = true;
        if (!retry_.over())
            return false;
        request_.emplace(url_, headerOptions(timeoutSeconds_, foundOn_));
    }
    if (!request_->headersReceived() && !request_->finished())
        return false;
    answered_ = !retry_.start(url_, RetryReason(*request_), request_->header("Retry-After"));
    return answered_;
}

void HeaderRequest::step() {
    if (!retry_.waiting()) {
        request_->step();
        return;
    }
    sharedHttpSession().drive(10);
    yieldBetweenSteps();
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
