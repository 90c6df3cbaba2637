#include "net/http_request.h"

#include "net/event_pacing.h"
#include "net/http_session.h"
#include "net/net_limits.h"
#include "net/request_address.h"
#include "net/request_policy.h"

#include <curl/curl.h>

#include <algorithm>

namespace quarrix {
namespace {

constexpr long kMaxRedirects = 20;
// Larger reads than the block size: fewer system calls on fast transfers. Not larger still: while
// data keeps coming, libcurl reads up to a hundred buffers in one step, and the window waits for
// that step (512 KB held it for 60 to 80 ms on loopback).
constexpr long kBufferSize = 256 * 1024;

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

QByteArray RequestUrlBytes(const QString& url) {
    const QByteArray utf8 = url.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            out += '%';
            out += QByteArray::number(byte, 16).toUpper().rightJustified(2, '0');
        } else {
            out += c;
        }
    }
    return out;
}

void RestrictToWebAddresses(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
}

HttpRequestOptions rawReadOptions() {
    HttpRequestOptions options;
    options.receiveTimeoutMs = NetLimitMs(kSlowWindowMs);
    options.slowestBytesPerSecond = kSlowestBytesPerSecond;
    options.bypassCaches = true;
    return options;
}

HttpRequest::HttpRequest(const QString& url, const HttpRequestOptions& options)
    : options_(options), url_(url), urlBytes_(RequestUrlBytes(url)) {
    HttpSession& session = sharedHttpSession();
    easy_ = session.takeHandle();
    curl_easy_setopt(easy_, CURLOPT_URL, urlBytes_.constData());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    const RequestPolicy& policy = requestPolicy();
    curl_easy_setopt(easy_, CURLOPT_USERAGENT, UserAgentText().constData());
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, kBufferSize);
    RestrictToWebAddresses(easy_);
    if (!session.trustedCaFile.isEmpty()) {
        const QByteArray ca = session.trustedCaFile.toLocal8Bit();
        curl_easy_setopt(easy_, CURLOPT_CAINFO, ca.constData()); // libcurl copies option strings
    }
    // Without a proxy of its own, libcurl takes the environment's (http_proxy, https_proxy,
    // all_proxy, no_proxy) itself.
    if (const std::optional<QByteArray> proxy = ProxyFor(policy.proxy, url))
        curl_easy_setopt(easy_, CURLOPT_PROXY, proxy->constData());
    if (!policy.noProxy.isEmpty())
        curl_easy_setopt(easy_, CURLOPT_NOPROXY, policy.noProxy.toUtf8().constData());
    // Sign-in: the address's own user and password, else ~/.netrc's for the host when it has one.
    curl_easy_setopt(easy_, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    if (const QByteArray& netrc = session.netrcFile(); !netrc.isEmpty()) {
        curl_easy_setopt(easy_, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        curl_easy_setopt(easy_, CURLOPT_NETRC_FILE, netrc.constData());
    }
    if (policy.referer) {
        const QByteArray referer = RefererFor(options_.foundOn, url);
        if (!referer.isEmpty())
            curl_easy_setopt(easy_, CURLOPT_REFERER, referer.constData());
    }
    const int connectMs =
        options_.connectTimeoutMs > 0 ? options_.connectTimeoutMs : NetLimitMs(kConnectLimitMs);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
    if (options_.receiveTimeoutMs > 0) {
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT,
                         static_cast<long>(std::max(1, options_.slowestBytesPerSecond)));
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>((options_.receiveTimeoutMs + 999) / 1000));
    }
    if (options_.totalTimeoutMs > 0)
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.totalTimeoutMs));
    QList<QByteArray> headers = options_.extraHeaders;
    if (options_.bypassCaches)
        headers.append("Cache-Control: no-cache");
    for (const QByteArray& line : headers)
        headerList_ = curl_slist_append(headerList_, line.constData());
    if (headerList_)
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpRequest::onHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpRequest::onBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    lowSpeedFloor_ =
        options_.receiveTimeoutMs > 0 ? std::max(1, options_.slowestBytesPerSecond) : 0;
    added_ = session.add(easy_, url_, lowSpeedFloor_);
    if (!added_)
        finish(CURLE_FAILED_INIT);
}

HttpRequest::~HttpRequest() {
    if (added_)
        sharedHttpSession().remove(easy_);
    sharedHttpSession().returnHandle(easy_);
    curl_slist_free_all(headerList_);
}

void HttpRequest::step(int waitMs) {
    // Bytes already waiting are worth taking at once rather than after a wait.
    if (!finished_)
        sharedHttpSession().drive(body_.isEmpty() ? waitMs : 0);
    yieldBetweenSteps();
}

QString HttpRequest::finalUrl() const {
    char* url = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
    return url ? QString::fromUtf8(url) : QString();
}

QByteArray HttpRequest::takeBody(qsizetype maxBytes) {
    QByteArray taken;
    if (maxBytes >= body_.size()) {
        taken.swap(body_);
    } else {
        taken = body_.left(maxBytes);
        body_.remove(0, maxBytes);
    }
    resumeIfDrained();
    return taken;
}

void HttpRequest::resumeIfDrained() {
    if (paused_ && !finished_ && body_.size() < options_.bufferLimitBytes) {
        paused_ = false;
        if (!rateHeld_)
            curl_easy_pause(easy_, CURLPAUSE_CONT);
    }
}

void HttpRequest::releaseRate() {
    rateHeld_ = false;
    if (!paused_ && !finished_)
        curl_easy_pause(easy_, CURLPAUSE_CONT);
}

HttpFailure HttpRequest::failure() const {
    if (!failed())
        return HttpFailure::None;
    switch (curlResult_) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
        return HttpFailure::Untrusted;
    default:
        return HttpFailure::Other;
    }
}

PassingFailure HttpRequest::passingFailure() const {
    if (!failed() || tooLarge_)
        return PassingFailure::None;
    switch (curlResult_) {
    case CURLE_COULDNT_CONNECT:
        return PassingFailure::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return PassingFailure::TimedOut;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return PassingFailure::Reset;
    case CURLE_PARTIAL_FILE:
        return PassingFailure::ShortBody;
    default:
        return PassingFailure::None;
    }
}

// The library refuses a response whose Content-Length is no number; such a response still has a
// body, which then ends where the server closes the connection.
bool HttpRequest::lengthUnreadable(int curlResult) const {
    return curlResult == CURLE_WEIRD_SERVER_REPLY && !lengthIgnored_ && status_ > 0 &&
           bodyTotal_ == 0 && body_.isEmpty() &&
           QByteArray(errorBuffer_).contains("Content-Length");
}

void HttpRequest::restartIgnoringLength() {
    HttpSession& session = sharedHttpSession();
    session.remove(easy_);
    lengthIgnored_ = true;
    curl_easy_setopt(easy_, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    headerList_ = curl_slist_append(headerList_, "Connection: close");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    headers_.clear();
    status_ = 0;
    headersDone_ = false;
    errorBuffer_[0] = '\0';
    added_ = session.add(easy_, url_, lowSpeedFloor_);
    if (!added_)
        finish(CURLE_FAILED_INIT);
}

void HttpRequest::finish(int curlResult) {
    if (finished_)
        return;
    if (lengthUnreadable(curlResult)) {
        restartIgnoringLength();
        return;
    }
    finished_ = true;
    curlResult_ = curlResult;
    // A refusal that no sign-in answered is the final response after all.
    if (signInAsked() && status_ > 0)
        headersDone_ = true;
    // A transfer stopped once the headers were in, as asked, has what it came for.
    succeeded_ = curlResult == CURLE_OK || (stoppedOnPurpose_ && curlResult == CURLE_WRITE_ERROR);
    if (!succeeded_ && tooLarge_)
        body_.clear();
}

// Whether the response whose headers just ended is the last one: interim answers and redirects
// that will be followed come before it.
bool HttpRequest::finalResponse() const {
    if ((status_ >= 100 && status_ < 200) || signInAsked())
        return false;
    return !(isRedirect(status_) && headers_.contains("location"));
}

size_t HttpRequest::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<HttpRequest*>(self);
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(length)).trimmed();
    if (line.startsWith("HTTP/")) {
        // Each response of a redirect chain starts afresh.
        request->headers_.clear();
        request->body_.clear();
        request->headersDone_ = false;
        const QList<QByteArray> parts = line.split(' ');
        request->status_ = parts.size() > 1 ? parts[1].toInt() : 0;
    } else if (line.isEmpty()) {
        if (request->finalResponse()) {
            request->headersDone_ = true;
            if (request->options_.stopAfterHeaders) {
                request->stoppedOnPurpose_ = true;
                return 0;
            }
        }
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request->headers_.insert(line.left(colon).trimmed().toLower(),
                                     line.mid(colon + 1).trimmed());
    }
    return length;
}

size_t HttpRequest::onBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<HttpRequest*>(self);
    const size_t length = size * count;
    // The body of a refusal is not what was asked for, also when it is the last answer.
    if (request->signInAsked())
        return length;
    // The run's speed cap: the bytes wait with libcurl until the session lets them in.
    if (!sharedHttpSession().takeBytes(request, static_cast<qint64>(length))) {
        request->rateHeld_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (request->options_.stopAfterHeaders) {
        request->stoppedOnPurpose_ = true;
        return 0;
    }
    if (request->options_.maxBodyBytes >= 0 &&
        request->bodyTotal_ + static_cast<qint64>(length) > request->options_.maxBodyBytes) {
        request->tooLarge_ = true;
        return 0;
    }
    if (request->options_.bodySink) {
        if (!request->options_.bodySink(data, static_cast<qsizetype>(length)))
            return 0;
        request->bodyTotal_ += static_cast<qint64>(length);
        return length;
    }
    if (request->options_.bufferLimitBytes >= 0 &&
        request->body_.size() >= request->options_.bufferLimitBytes) {
        request->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    request->body_.append(data, static_cast<qsizetype>(length));
    request->bodyTotal_ += static_cast<qint64>(length);
    return length;
}

} // namespace quarrix
