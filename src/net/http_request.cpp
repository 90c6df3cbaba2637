#include "net/http_request.h"

#include "net/event_pacing.h"
#include "net/http_session.h"
#include "net/net_limits.h"
#include "net/request_address.h"
#include "net/request_policy.h"

#include <curl/curl.h>

#include <algorithm>
#include <utility>

namespace quarrix {
namespace {

constexpr long kMaxRedirects = 20;
// Larger reads than the block size: fewer system calls on fast transfers. Not larger still: while
// data keeps coming, libcurl reads up to a hundred buffers in one step, and the window waits for
// that step (512 KB held it for 60 to 80 ms on loopback).
constexpr long kBufferSize = 256 * 1024;
// What a sink's transfer brings ahead of the caller taking it.
constexpr qint64 kHandOverBytes = 2 * 1024 * 1024;

constexpr char kNoCache[] = "Cache-Control: no-cache";

// Most requests send only this: one list for all of them, never freed, instead of one each.
curl_slist* noCacheList() {
    static curl_slist* const list = curl_slist_append(nullptr, kNoCache);
    return list;
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

QByteArray RequestUrlBytes(const QString& url) {
    QByteArray utf8 = url.toUtf8();
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F;
    };
    // Most addresses need no escape: no copy made byte by byte for them.
    if (std::all_of(utf8.cbegin(), utf8.cend(), plain))
        return utf8;
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (!plain(c)) {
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

void HttpRequest::setUpHandle(CURL* easy) {
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, kBufferSize);
    RestrictToWebAddresses(easy);
    curl_easy_setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpRequest::onHeader);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::onBody);
}

QByteArray HttpRequest::header(const QByteArray& name) const {
    // Lowered on the stack: asked several times for every file.
    char lowered[64];
    if (name.size() > static_cast<qsizetype>(sizeof lowered))
        return headers_.value(name.toLower());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return headers_.value(QByteArray::fromRawData(lowered, name.size()));
}

HttpRequest::HttpRequest(const QString& url, const HttpRequestOptions& options)
    : options_(options), url_(url), urlBytes_(RequestUrlBytes(url)) {
    HttpSession& session = sharedHttpSession();
    easy_ = session.takeHandle();
    curl_easy_setopt(easy_, CURLOPT_URL, urlBytes_.constData());
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    const RequestPolicy& policy = requestPolicy();
    // A proxy the policy names is the handle's already. Without one libcurl takes the
    // environment's (http_proxy, https_proxy, all_proxy, no_proxy) itself.
    const std::optional<QByteArray>& httpProxy = session.handleSettings().httpProxy;
    if (httpProxy && url.startsWith(u"http:", Qt::CaseInsensitive))
        curl_easy_setopt(easy_, CURLOPT_PROXY, httpProxy->constData());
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
    for (const QByteArray& line : options_.extraHeaders)
        headerList_ = curl_slist_append(headerList_, line.constData());
    if (options_.bypassCaches) {
        if (headerList_)
            headerList_ = curl_slist_append(headerList_, kNoCache);
        else
            curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, noCacheList());
    }
    if (headerList_)
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    lowSpeedFloor_ =
        options_.receiveTimeoutMs > 0 ? std::max(1, options_.slowestBytesPerSecond) : 0;
    session.add(this, easy_, url_, lowSpeedFloor_);
    added_ = true;
}

HttpRequest::~HttpRequest() {
    if (added_)
        sharedHttpSession().remove(this, easy_);
    RequestRemains remains;
    remains.headers.swap(headers_);
    remains.arrivedHeaders.swap(arrived_.headers);
    remains.buffers[0].swap(body_);
    remains.buffers[1].swap(arrived_.body);
    remains.buffers[2].swap(spare_);
    remains.headerList = std::exchange(headerList_, nullptr);
    sharedHttpSession().returnHandle(easy_, std::move(remains));
}

void HttpRequest::step(int waitMs) {
    // Bytes already waiting are worth taking at once rather than after a wait.
    if (!finished_)
        sharedHttpSession().drive(body_.isEmpty() ? waitMs : 0);
    yieldBetweenSteps();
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

// Sink transfers hand over at most this much at a time; the transfer waits for the rest.
qint64 HttpRequest::holdLimit() const {
    return options_.bodySink ? kHandOverBytes : options_.bufferLimitBytes;
}

void HttpRequest::resumeIfDrained() {
    HttpSession& session = sharedHttpSession();
    bool room = false;
    {
        const auto guard = session.lock();
        arrived_.readerHolds = body_.size();
        room = arrived_.paused && body_.size() + arrived_.body.size() < holdLimit();
    }
    if (room && !finished_ && added_)
        session.resume(easy_);
}

void HttpRequest::resumeIfRoom() {
    bool go = false;
    {
        const auto guard = sharedHttpSession().lock();
        Arrived& a = arrived_;
        const qint64 limit = holdLimit();
        if (!a.paused || a.done || (limit >= 0 && a.readerHolds + a.body.size() >= limit))
            return;
        a.paused = false;
        go = !a.rateHeld;
    }
    // The held data may come through the callbacks at once.
    if (go)
        curl_easy_pause(easy_, CURLPAUSE_CONT);
}

void HttpRequest::releaseRate() {
    bool go = false;
    {
        const auto guard = sharedHttpSession().lock();
        arrived_.rateHeld = false;
        go = !arrived_.paused && !arrived_.done;
    }
    if (go)
        curl_easy_pause(easy_, CURLPAUSE_CONT);
}

void HttpRequest::ended(int curlResult) {
    HttpSession& session = sharedHttpSession();
    char* url = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
    const auto guard = session.lock();
    arrived_.done = true;
    arrived_.result = curlResult;
    arrived_.error = QByteArray(errorBuffer_);
    arrived_.finalUrl = QByteArray(url);
    session.changed(this);
}

void HttpRequest::takeOver() {
    Arrived& a = arrived_;
    a.listed = false;
    if (a.newResponse) {
        body_.clear();
        incoming_.clear();
        incomingPieces_.clear();
        a.newResponse = false;
    }
    headers_ = a.headers;
    status_ = a.status;
    headersDone_ = a.headersDone;
    bodyTotal_ = a.bodyTotal;
    stoppedOnPurpose_ = a.stoppedOnPurpose;
    tooLarge_ = a.tooLarge;
    if (!a.finalUrl.isEmpty())
        finalUrl_ = a.finalUrl;
    // Handed over without a copy where nothing waits before it.
    QByteArray& into = options_.bodySink ? incoming_ : body_;
    if (into.isEmpty()) {
        into.swap(a.body);
        // A sink's two buffers take turns, so a long body needs no new memory.
        a.body.swap(spare_);
    } else {
        into.append(a.body);
        a.body.resize(0);
    }
    if (options_.bodySink) {
        incomingPieces_.insert(incomingPieces_.end(), a.pieces.begin(), a.pieces.end());
        a.pieces.clear();
        resumeWanted_ = a.paused;
    } else {
        a.readerHolds = body_.size();
    }
    if (a.done && !endArrived_) {
        endArrived_ = true;
        endResult_ = a.result;
        error_ = a.error;
    }
}

void HttpRequest::handOver() {
    if (!incoming_.isEmpty()) {
        QByteArray data = std::exchange(incoming_, QByteArray());
        const std::vector<qsizetype> pieces = std::exchange(incomingPieces_, {});
        qsizetype at = 0;
        for (const qsizetype piece : pieces) {
            // A sink that refuses stops the transfer at once.
            if (!finished_ && !options_.bodySink(data.constData() + at, piece)) {
                sharedHttpSession().remove(this, easy_);
                added_ = false;
                finish(CURLE_WRITE_ERROR);
                return;
            }
            at += piece;
        }
        data.resize(0);
        spare_ = std::move(data);
    }
    if (resumeWanted_ && !endArrived_ && added_) {
        resumeWanted_ = false;
        sharedHttpSession().resume(easy_);
    }
    if (endArrived_)
        finish(endResult_);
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
           bodyTotal_ == 0 && body_.isEmpty() && error_.contains("Content-Length");
}

void HttpRequest::restartIgnoringLength() {
    HttpSession& session = sharedHttpSession();
    session.remove(this, easy_);
    lengthIgnored_ = true;
    curl_easy_setopt(easy_, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
    curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
    if (!headerList_ && options_.bypassCaches)
        headerList_ = curl_slist_append(nullptr, kNoCache);
    headerList_ = curl_slist_append(headerList_, "Connection: close");
    curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    headers_.clear();
    status_ = 0;
    headersDone_ = false;
    endArrived_ = false;
    error_.clear();
    errorBuffer_[0] = '\0';
    {
        const auto guard = session.lock();
        arrived_ = Arrived{};
    }
    session.add(this, easy_, url_, lowSpeedFloor_);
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
    if (signInAsked(status_) && status_ > 0)
        headersDone_ = true;
    // A transfer stopped once the headers were in, as asked, has what it came for.
    succeeded_ = curlResult == CURLE_OK || (stoppedOnPurpose_ && curlResult == CURLE_WRITE_ERROR);
    if (!succeeded_ && tooLarge_)
        body_.clear();
}

// Whether the response whose headers just ended is the last one: interim answers and redirects
// that will be followed come before it.
bool HttpRequest::finalResponse() const {
    const int status = arrived_.status;
    if ((status >= 100 && status < 200) || signInAsked(status))
        return false;
    return !(isRedirect(status) && arrived_.headers.contains("location"));
}

size_t HttpRequest::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<HttpRequest*>(self);
    HttpSession& session = sharedHttpSession();
    const size_t length = size * count;
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(length)).trimmed();
    const auto guard = session.lock();
    Arrived& a = request->arrived_;
    if (line.startsWith("HTTP/")) {
        // Each response of a redirect chain starts afresh.
        a.headers.clear();
        a.body.clear();
        a.pieces.clear();
        a.newResponse = true;
        a.headersDone = false;
        const qsizetype space = line.indexOf(' ');
        a.status =
            space > 0 ? line.mid(space + 1, line.indexOf(' ', space + 1) - space - 1).toInt() : 0;
    } else if (line.isEmpty()) {
        if (request->finalResponse()) {
            a.headersDone = true;
            char* url = nullptr;
            curl_easy_getinfo(request->easy_, CURLINFO_EFFECTIVE_URL, &url);
            a.finalUrl = QByteArray(url);
            session.changed(request);
            if (request->options_.stopAfterHeaders) {
                a.stoppedOnPurpose = true;
                return 0;
            }
        }
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            a.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    return length;
}

size_t HttpRequest::onBody(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<HttpRequest*>(self);
    HttpSession& session = sharedHttpSession();
    const HttpRequestOptions& options = request->options_;
    const size_t length = size * count;
    const auto guard = session.lock();
    Arrived& a = request->arrived_;
    // The body of a refusal is not what was asked for, also when it is the last answer.
    if (signInAsked(a.status))
        return length;
    // The run's speed cap: the bytes wait with libcurl until the session lets them in.
    if (!session.takeBytes(request, static_cast<qint64>(length))) {
        a.rateHeld = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (options.stopAfterHeaders) {
        a.stoppedOnPurpose = true;
        return 0;
    }
    if (options.maxBodyBytes >= 0 &&
        a.bodyTotal + static_cast<qint64>(length) > options.maxBodyBytes) {
        a.tooLarge = true;
        return 0;
    }
    const qint64 limit = request->holdLimit();
    if (limit >= 0 && a.readerHolds + a.body.size() >= limit) {
        a.paused = true;
        session.changed(request);
        return CURL_WRITEFUNC_PAUSE;
    }
    a.body.append(data, static_cast<qsizetype>(length));
    if (options.bodySink)
        a.pieces.push_back(static_cast<qsizetype>(length));
    a.bodyTotal += static_cast<qint64>(length);
    session.changed(request);
    return length;
}

} // namespace quarrix
