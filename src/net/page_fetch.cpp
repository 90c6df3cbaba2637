#include "net/page_fetch.h"

#include "core/work_thread.h"
#include "net/event_pacing.h"
#include "net/failure_notice.h"
#include "net/html_markup.h"
#include "net/http_request.h"
#include "net/http_session.h"
#include "net/link_text.h"
#include "net/net_limits.h"
#include "net/page_charset.h"
#include "net/retry_rule.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace quarrix {

// Why a route's answer may change when the page is asked again, and what its server said of when.
struct PassingTrouble {
    QString reason; // "" for none
    QByteArray retryAfter;

    void note(const HttpRequest& request) {
        reason = RetryReason(request);
        retryAfter = request.header("Retry-After");
    }
};

namespace {

constexpr int kDocumentTimeoutSeconds = 20;
// The request route waits at most 2000 polls of 10 ms for its answer.
constexpr int kRequestTimeoutMs = 2000 * 10;
constexpr qint64 kLargestPage = 64LL * 1024 * 1024;
constexpr qsizetype kReadBlock = 102400;
// How often the wait for a page read on another thread lets events run.
constexpr int kReadingWaitMs = 5;

std::unique_ptr<HttpRequest> documentRequest(const QString& url, int timeoutSeconds,
                                             const CancelCheck& cancelled,
                                             const QString& foundOn = {}) {
    HttpRequestOptions options;
    options.foundOn = foundOn;
    options.totalTimeoutMs = NetLimitMs(timeoutSeconds * 1000);
    options.maxBodyBytes = kLargestPage;
    options.cancelled = cancelled;
    return std::make_unique<HttpRequest>(url, options);
}

// An error status is not a loaded page: the request route reports it.
bool loaded(const HttpRequest& request) {
    return request.finished() && !request.failed() && request.status() >= 200 &&
           request.status() <= 299 && request.bufferedBytes() > 0;
}

// The page's text as the parser takes it: most pages are ASCII or UTF-8 already and go as they
// came.
struct PageText {
    std::optional<QByteArray> utf8;
    QString decoded;
};

PageText pageTextOf(HttpRequest& request) {
    QByteArray body = request.takeAllBody();
    const QByteArray contentType = request.header("Content-Type");
    PageText page;
    page.utf8 = PageTextAsUtf8(body, contentType);
    if (!page.utf8)
        page.decoded = DecodePageText(body, contentType);
    return page;
}

QString markupOf(PageText page, const std::function<void()>& betweenChunks,
                 const CancelCheck& cancelled) {
    if (page.utf8)
        return HtmlDocumentInnerMarkupOfUtf8(*std::exchange(page.utf8, std::nullopt), betweenChunks,
                                             cancelled);
    if (betweenChunks)
        betweenChunks();
    return HtmlDocumentInnerMarkup(std::exchange(page.decoded, QString()), betweenChunks,
                                   cancelled);
}

// A document with nothing in it did not load.
std::optional<HtmlDocument> documentWith(QString markup, const HttpRequest& request) {
    if (markup.isEmpty())
        return std::nullopt;
    return HtmlDocument{std::move(markup), request.finalUrl()};
}

// The document a request brings, once it has finished.
std::optional<HtmlDocument> documentOf(HttpRequest& request, const CancelCheck& cancelled) {
    while (!request.finished() && !request.cancelled())
        request.step();
    if (!loaded(request))
        return std::nullopt;
    return documentWith(markupOf(pageTextOf(request), yieldBetweenSteps, cancelled), request);
}

// Pages are read beside the window's thread, in the order they came, on a thread of their own.
WorkThread& readingThread() {
    static WorkThread thread;
    // Once before the thread parses, as the parser asks.
    static const bool prepared = [] {
        PrepareHtmlMarkupThreads();
        return true;
    }();
    Q_UNUSED(prepared);
    return thread;
}

int requestPageText(const QString& url, QString& text, const QString& ifModifiedSince,
                    const CancelCheck& cancelled, HttpFailure& failure, PassingTrouble& trouble,
                    const QString& foundOn = {});
int readUrlText(const QString& url, QString& text, int limitMs, const CancelCheck& cancelled,
                HttpFailure& failure, PassingTrouble& trouble, const QString& foundOn = {});

} // namespace

int FetchPage(const QString& url, QString& text, QString& finalUrl, const CancelCheck& cancelled,
              const QString& foundOn) {
    return PageFetch(url, cancelled, foundOn).finish(text, finalUrl);
}

PageFetch::PageFetch(const QString& url, CancelCheck cancelled, const QString& foundOn)
    : url_(url), cancelled_(std::move(cancelled)), foundOn_(foundOn) {
    if (!url.isEmpty())
        document_ = documentRequest(url, kDocumentTimeoutSeconds, cancelled_, foundOn_);
}

// What a page read ahead gives, handed from the reading thread.
struct PageFetch::Reading {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    QString markup;
    qsizetype pageBytes = 0; // held meanwhile
};

PageFetch::~PageFetch() {
    // A page not wanted after all is not read to its end.
    if (reading_)
        reading_->stop = true;
}

void PageFetch::readAhead() {
    if (reading_ || !document_ || !document_->finished() || !loaded(*document_))
        return;
    auto reading = std::make_shared<Reading>();
    reading->pageBytes = document_->bufferedBytes();
    reading_ = reading;
    readingThread().push([reading, page = pageTextOf(*document_)]() mutable {
        QString markup = markupOf(std::move(page), {}, [&reading] { return reading->stop.load(); });
        const std::lock_guard lock(reading->mutex);
        reading->markup = std::move(markup);
        reading->done = true;
        reading->finished.notify_all();
    });
}

std::optional<QString> PageFetch::readMarkup() {
    const std::shared_ptr<Reading> reading = std::exchange(reading_, nullptr);
    if (!reading)
        return std::nullopt;
    std::unique_lock lock(reading->mutex);
    // A long page may still be read: events run meanwhile, and a cancel stops the reading.
    while (!reading->finished.wait_for(lock, std::chrono::milliseconds(kReadingWaitMs),
                                       [&reading] { return reading->done; })) {
        lock.unlock();
        if (cancelled_ && cancelled_())
            reading->stop = true;
        yieldBetweenSteps();
        lock.lock();
    }
    if (reading->stop)
        return std::nullopt;
    return std::move(reading->markup);
}

bool PageFetch::arrived() const {
    return !document_ || document_->finished();
}

qsizetype PageFetch::heldBytes() const {
    return (document_ ? document_->bufferedBytes() : 0) + (reading_ ? reading_->pageBytes : 0);
}

int PageFetch::finish(QString& text, QString& finalUrl) {
    RetryWait retry;
    for (;;) {
        PassingTrouble trouble;
        const int result = attempt(text, finalUrl, trouble);
        if (!retry.start(url_, trouble.reason, trouble.retryAfter)) {
            if (result < 0)
                ReportRequestFailure(failure_, url_);
            return result;
        }
        while (!retry.over()) {
            if (cancelled_ && cancelled_()) {
                text.clear();
                finalUrl.clear();
                return 1;
            }
            sharedHttpSession().drive(10);
            yieldBetweenSteps();
        }
        document_ = documentRequest(url_, kDocumentTimeoutSeconds, cancelled_, foundOn_);
    }
}

int PageFetch::attempt(QString& text, QString& finalUrl, PassingTrouble& trouble) {
    finalUrl.clear();
    failure_ = HttpFailure::None;
    // The routes share one limit, counted from here: a document asked for ahead of need ran
    // while the caller was busy elsewhere.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(NetLimitMs(kPageLimitMs));
    HttpFailure failure = HttpFailure::None;
    if (document_) {
        std::optional<HtmlDocument> document;
        if (reading_) {
            if (std::optional<QString> markup = readMarkup())
                document = documentWith(std::move(*markup), *document_);
        } else {
            document = documentOf(*document_, cancelled_);
        }
        failure = document_->failure();
        document_.reset();
        if (document) {
            text = std::move(document->innerMarkup);
            finalUrl = WithoutControlCharacters(document->location);
            return 0;
        }
    }
    // The other routes would stop at their first step: no more connections for a page nobody
    // waits for.
    if (cancelled_ && cancelled_()) {
        text.clear();
        return 1;
    }
    int result = requestPageText(url_, text, QString(), cancelled_, failure, trouble, foundOn_);
    if (result >= 0)
        return result;
    // The direct route has what the others left of the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() > 0) {
        result = readUrlText(url_, text, static_cast<int>(left.count()), cancelled_, failure,
                             trouble, foundOn_);
    } else {
        text.clear();
        failure = HttpFailure::TimedOut;
        trouble.reason = RetryReason(0, PassingFailure::TimedOut);
    }
    if (result < 0)
        failure_ = failure;
    else
        trouble = {};
    return result;
}

std::optional<HtmlDocument> LoadHtmlDocument(const QString& url, int timeoutSeconds,
                                             const CancelCheck& cancelled) {
    if (url.isEmpty())
        return std::nullopt;
    return documentOf(*documentRequest(url, timeoutSeconds, cancelled), cancelled);
}

int RequestPageText(const QString& url, QString& text, const QString& ifModifiedSince,
                    const CancelCheck& cancelled) {
    HttpFailure failure = HttpFailure::None;
    PassingTrouble trouble;
    return requestPageText(url, text, ifModifiedSince, cancelled, failure, trouble);
}

int ReadUrlText(const QString& url, QString& text, const CancelCheck& cancelled) {
    HttpFailure failure = HttpFailure::None;
    PassingTrouble trouble;
    return readUrlText(url, text, NetLimitMs(kPageLimitMs), cancelled, failure, trouble);
}

namespace {

int requestPageText(const QString& url, QString& text, const QString& ifModifiedSince,
                    const CancelCheck& cancelled, HttpFailure& failure, PassingTrouble& trouble,
                    const QString& foundOn) {
    if (url.isEmpty()) {
        text.clear();
        return -1;
    }
    HttpRequestOptions options;
    options.foundOn = foundOn;
    options.totalTimeoutMs = NetLimitMs(kRequestTimeoutMs);
    options.maxBodyBytes = kLargestPage;
    if (!ifModifiedSince.isEmpty())
        options.extraHeaders.append("If-Modified-Since: " + ifModifiedSince.toLatin1());
    options.extraHeaders.append("Content-Type: application/x-www-form-urlencoded");
    options.cancelled = cancelled;
    HttpRequest request(url, options);
    while (!request.finished() && !request.cancelled())
        request.step();
    if (request.finished())
        trouble.note(request);
    if (!request.finished() || request.failed()) {
        failure = request.failure();
        text.clear();
        return -1;
    }
    if (request.status() != 200)
        return request.status();
    text = DecodePageText(request.takeAllBody(), request.header("Content-Type"));
    return 0;
}

int readUrlText(const QString& url, QString& text, int limitMs, const CancelCheck& cancelled,
                HttpFailure& failure, PassingTrouble& trouble, const QString& foundOn) {
    text.clear();
    if (url.isEmpty())
        return -1;
    HttpRequestOptions options = rawReadOptions();
    options.foundOn = foundOn;
    options.totalTimeoutMs = limitMs;
    options.maxBodyBytes = kLargestPage;
    options.bufferLimitBytes = 4 * kReadBlock;
    options.cancelled = cancelled;
    HttpRequest request(url, options);
    QByteArray bytes;
    int result = 0;
    for (;;) {
        // A block is complete when it is full or the body has ended.
        while (!request.finished() && request.bufferedBytes() < kReadBlock && !request.cancelled())
            request.step();
        const QByteArray block = request.takeBody(kReadBlock);
        yieldBetweenSteps();
        if (block.isEmpty()) {
            if (request.failed()) {
                failure = request.failure();
                trouble.note(request);
                result = -1;
            } else if (!request.finished())
                result = 1; // cancelled while waiting for the next block
            break;
        }
        bytes += block;
        if (request.cancelled()) {
            result = 1;
            break;
        }
    }
    if (result == -1)
        return -1;
    text = DecodeCodePage932(bytes);
    return result;
}

} // namespace

} // namespace quarrix
