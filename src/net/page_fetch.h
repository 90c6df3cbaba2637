#pragma once
// The text of a web page, tried three ways in turn: as a document, by a plain request, by reading
// the raw bytes.
#include "net/http_request.h"

#include <QString>
#include <memory>
#include <optional>

namespace quarrix {

// Result codes: 0 text obtained; -1 nothing obtained; 1 cancelled while reading (the text holds
// what had arrived); another positive number is the HTTP status the server gave instead of 200.
// A fetch takes five minutes at the most, however slowly the server sends.

// The text of a page; the final URL is the address after redirects when the document route gave
// the text, else "". A negative result is failure. Every route stops on cancel; a cancel before
// any text came gives 1 with an empty text.
// `foundOn`: the page whose link led here, "" none.
int FetchPage(const QString& url, QString& text, QString& finalUrl,
              const CancelCheck& cancelled = {}, const QString& foundOn = {});

struct PassingTrouble;

// A page fetch started ahead of need: the document is asked for at once, so the server answers
// while the caller is busy with other pages. finish() then gives what FetchPage would.
class PageFetch {
public:
    explicit PageFetch(const QString& url, CancelCheck cancelled = {}, const QString& foundOn = {});
    ~PageFetch();
    PageFetch(const PageFetch&) = delete;
    PageFetch& operator=(const PageFetch&) = delete;

    // A failure in passing is asked again as the retry rule says (net/retry_rule.h); a cancel
    // during the wait gives 1 with an empty text.
    int finish(QString& text, QString& finalUrl);
    // Why the last route of a failed finish() gave nothing; None after success or an error status.
    HttpFailure failure() const { return failure_; }
    // The document's answer has come (or failed): finish() then waits for nothing more unless the
    // other routes are needed.
    bool arrived() const;
    // Body bytes held for finish().
    qsizetype heldBytes() const;
    // Once the document has arrived, its markup is read on another thread, so that finish() has
    // it at hand. Before that, nothing.
    void readAhead();

private:
    struct Reading;
    int attempt(QString& text, QString& finalUrl, PassingTrouble& trouble);
    // The markup read ahead; none when nothing was, or it was stopped.
    std::optional<QString> readMarkup();

    QString url_;
    HttpFailure failure_ = HttpFailure::None;
    CancelCheck cancelled_;
    QString foundOn_;
    std::unique_ptr<HttpRequest> document_; // none for an empty address
    std::shared_ptr<Reading> reading_;
};

struct HtmlDocument {
    QString innerMarkup; // everything inside the html element
    QString location;    // the address the document came from, after redirects
};

// The page as a document, or none when it does not load with a success status and some content
// within the time-out, or when it is cancelled.
std::optional<HtmlDocument> LoadHtmlDocument(const QString& url, int timeoutSeconds,
                                             const CancelCheck& cancelled = {});

// A plain GET: 0 with the decoded body for status 200; any other status is returned as it is and
// leaves the text alone; -1 with an empty text when there is no answer or the run is cancelled.
// An empty If-Modified-Since value sends no such header.
int RequestPageText(const QString& url, QString& text, const QString& ifModifiedSince,
                    const CancelCheck& cancelled = {});

// The raw body, read block by block and read as code page 932: 0, -1 when the URL does not open or
// the body breaks off, 1 on cancel with the text that had arrived.
int ReadUrlText(const QString& url, QString& text, const CancelCheck& cancelled = {});

} // namespace quarrix
