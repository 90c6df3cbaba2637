#pragma once
// One HTTP GET on the shared session, driven in short steps so that no wait blocks the window.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

typedef void CURL;
struct curl_slist;

namespace quarrix {

// Why a request gave no answer.
enum class HttpFailure {
    None,
    TimedOut,  // a time limit ran out: connecting, too slow, or the whole request
    Untrusted, // the server's certificate could not be verified
    Other,
};

// Failures of the link that may pass when the request is made again.
enum class PassingFailure {
    None,
    NoConnection, // the server could not be reached
    TimedOut,
    Reset,     // the connection broke or closed without an answer
    ShortBody, // the body ended before its Content-Length
};

// Asked between network steps: true stops the caller's loop. The caller decides what cancels it
// (the run's Cancel button); an empty check never cancels.
using CancelCheck = std::function<bool()>;

struct HttpRequestOptions {
    // The page the address was found on, sent as Referer when the run's policy allows it.
    QString foundOn;
    int connectTimeoutMs = 0; // 0: the connect limit every request has (net/net_limits.h)
    // The request is abandoned when it stays under `slowestBytesPerSecond` for this long; 0: never.
    int receiveTimeoutMs = 0;
    int slowestBytesPerSecond = 1;
    int totalTimeoutMs = 0; // whole request; 0: none
    bool bypassCaches = false;
    bool stopAfterHeaders = false; // the body is not wanted
    qint64 maxBodyBytes = -1;      // larger bodies fail the request; -1: no limit
    qint64 bufferLimitBytes = -1;  // receiving pauses while this much waits to be taken
    QList<QByteArray> extraHeaders;
    // Takes the body of the final response as it arrives instead of the buffer; false stops the
    // transfer as failed. It runs inside the network step, so it must not yield.
    std::function<bool(const char* data, qsizetype size)> bodySink;
    CancelCheck cancelled;
};

// How raw bodies are read (page bytes, file transfers): never a cached answer, and the limits that
// a slow link passes and a stalled server does not.
HttpRequestOptions rawReadOptions();

// The address as it goes out on the wire: letters outside ASCII and blanks, as links are written on
// pages, percent-encoded in UTF-8; everything else, escapes already there included, as written.
QByteArray RequestUrlBytes(const QString& url);

// Only http and https, also where a redirect points (a bounded number of them), and only servers
// whose certificates verify.
void RestrictToWebAddresses(CURL* easy);

class HttpRequest {
public:
    HttpRequest(const QString& url, const HttpRequestOptions& options);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // One step: waits at most `waitMs` for the network, takes what the transfer brought, then lets
    // pending window events run. What a request shows changes only in steps (and the session's
    // drive()); the body sink runs there too, on the caller's thread.
    void step(int waitMs = 10);

    // The header block of the final response (after redirects) has arrived.
    bool headersReceived() const { return headersDone_; }
    bool finished() const { return finished_; }
    // Finished without an answer or with a broken body.
    bool failed() const { return finished_ && !succeeded_; }
    // The caller's cancel check says stop.
    bool cancelled() const { return options_.cancelled && options_.cancelled(); }
    HttpFailure failure() const;
    PassingFailure passingFailure() const;

    int status() const { return status_; }
    // The value of a header of the final response, "" when absent.
    QByteArray header(const QByteArray& name) const;
    QString finalUrl() const { return QString::fromUtf8(finalUrl_); }
    QString errorText() const { return QString::fromUtf8(error_); }

    // Body bytes that have arrived and were not taken yet.
    qsizetype bufferedBytes() const { return body_.size(); }
    QByteArray takeBody(qsizetype maxBytes);
    QByteArray takeAllBody() { return takeBody(body_.size()); }

private:
    friend class HttpSession;
    // What the callbacks fill in on the transfer thread, under the session's lock, until the
    // caller's thread takes it over.
    struct Arrived {
        QHash<QByteArray, QByteArray> headers;
        int status = 0;
        bool headersDone = false;
        bool newResponse = false;      // the body taken so far was an earlier response's
        QByteArray body;               // not handed over yet
        std::vector<qsizetype> pieces; // for a sink: the sizes the body came in
        qint64 bodyTotal = 0;
        qint64 readerHolds = 0; // handed over and not taken yet
        bool stoppedOnPurpose = false;
        bool tooLarge = false;
        bool paused = false;   // the reader fell behind
        bool rateHeld = false; // the speed cap holds it back
        bool done = false;
        int result = 0;
        QByteArray error;
        QByteArray finalUrl;
        bool listed = false; // waits in the session's list of changed requests
    };

    // What every request's handle has, whatever the policy: set by the session on each handle it
    // hands out, new or wiped, so the window's thread need not.
    static void setUpHandle(CURL* easy);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onBody(char* data, size_t size, size_t count, void* self);
    // The answer asks for a sign-in, which libcurl gives when it has a user and password for the
    // host (in the address or ~/.netrc) by asking again; else it is the last answer.
    static bool signInAsked(int status) { return status == 401 || status == 407; }
    bool finalResponse() const;
    qint64 holdLimit() const;
    // On the transfer thread.
    void ended(int curlResult);
    void releaseRate();
    void resumeIfRoom();
    // On the caller's thread: takeOver() under the session's lock, handOver() after it.
    void takeOver();
    void handOver();
    void finish(int curlResult);
    void resumeIfDrained();
    bool lengthUnreadable(int curlResult) const;
    void restartIgnoringLength();

    CURL* easy_ = nullptr;
    HttpRequestOptions options_;
    QString url_;
    QByteArray urlBytes_;
    long lowSpeedFloor_ = 0;
    curl_slist* headerList_ = nullptr;
    Arrived arrived_;
    char errorBuffer_[256] = {}; // libcurl's, written on the transfer thread

    // What the caller sees.
    QHash<QByteArray, QByteArray> headers_;
    QByteArray body_;
    QByteArray incoming_; // for the sink, in pieces as it came
    QByteArray spare_;    // the last hand-over's buffer, given back to be filled again
    std::vector<qsizetype> incomingPieces_;
    qint64 bodyTotal_ = 0;
    int status_ = 0;
    bool headersDone_ = false;
    bool finished_ = false;
    bool succeeded_ = false;
    bool stoppedOnPurpose_ = false;
    bool tooLarge_ = false;
    bool added_ = false;
    bool lengthIgnored_ = false;
    bool endArrived_ = false;
    bool resumeWanted_ = false;
    int endResult_ = 0;
    int curlResult_ = 0;
    QByteArray error_;
    QByteArray finalUrl_;
};

} // namespace quarrix
