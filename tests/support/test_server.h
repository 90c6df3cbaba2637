#pragma once
// A small web site on 127.0.0.1 with a random port, described in a few lines:
//
//     TestSite site;
//     site.page("/a/index.html", "<a href=x.mp3>");
//     site.file("/a/x.mp3", bytes, {.lastModified = "Tue, 10 May 2011 04:30:00 GMT"});
//     fetch(site.url("/a/"));
//
// Paths not described answer 404. The server runs on its own thread and stops when the site is
// destroyed; bodies that stall are released then.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace quarrix::test {

// How a page or file is served.
struct Reply {
    QByteArray contentType = {}; // "" gives text/html for pages, application/octet-stream for files
    QByteArray lastModified = {}; // sent as Last-Modified when set
    // Sent as ETag when set; a request whose If-None-Match is it, or without one whose
    // If-Modified-Since is the lastModified text, gets 304 without a body.
    QByteArray etag = {};
    int status = 200;
    bool chunked = false;   // no Content-Length; the body goes in chunks
    qint64 dropAfter = -1;  // the connection closes after this many body bytes
    qint64 stallAfter = -1; // the body stops after this many bytes until the site stops
    int pieceBytes = 0;     // slow delivery: the body goes in pieces of this size...
    int pieceDelayMs = 0;   // ...with this pause after each
    int answerDelayMs = 0;  // the answer waits this long before it starts
    bool endless = false;   // the body again and again, in chunks, until the client or site stops
    QList<std::pair<QByteArray, QByteArray>> headers = {}; // further response headers
    // "user:password": a request without them as Basic sign-in is answered 401 with a challenge.
    QByteArray basicSignIn = {};
    // Requests whose User-Agent holds `forAgent` get `agentBody` instead of the body.
    QByteArray forAgent = {};
    QByteArray agentBody = {};
};

// One request as the server saw it.
struct SeenRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    int remotePort = 0; // the same port means the same connection
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
};

class TestSite {
public:
    enum class Scheme { Http, Https };
    explicit TestSite(Scheme scheme = Scheme::Http);
    ~TestSite();
    TestSite(const TestSite&) = delete;
    TestSite& operator=(const TestSite&) = delete;

    // A page given as text, sent as UTF-8 (declared so unless the reply says another type).
    TestSite& page(const QString& path, const QString& html, Reply reply = {});
    // A body given as bytes, sent unchanged.
    TestSite& file(const QString& path, const QByteArray& bytes, Reply reply = {});
    // A redirect to `target` (a path of this site or a whole URL).
    TestSite& redirect(const QString& path, const QString& target, int status = 302);
    // An error answer with a short body.
    TestSite& status(const QString& path, int status);

    // The address of a path on this site, "http://127.0.0.1:port/path".
    QString url(const QString& path = QStringLiteral("/")) const;
    int port() const;
    // The certificate that an https site presents (PEM file), for clients to trust.
    QString certificateFile() const;

    // How many requests reached this path (query excluded), with any method.
    int requests(const QString& path) const;
    QList<SeenRequest> seen() const;
    // Distinct connections that requests arrived on.
    int connections() const;
    // The most requests that were being answered at one time, each counted from its arrival
    // until its answer has started.
    int mostAtOnce() const;
    // Body bytes sent so far for a path whose reply streams (chunked, in pieces, stalling or
    // dropping); plain replies are not counted.
    qint64 streamedBytes(const QString& path) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quarrix::test
