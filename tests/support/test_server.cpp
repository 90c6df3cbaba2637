#include "support/test_server.h"

#include "net/http_session.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace quarrix::test {
namespace {

// Upper bound on a stalled reply when the site lives on: after it the connection is ended instead
// of occupying a server thread for good.
constexpr auto kLongestStall = std::chrono::seconds(120);

// One table entry. A redirect uses location and the status in reply; a status answer uses body and
// that status; the other reply settings matter for Kind::Body alone.
struct Resource {
    enum class Kind { Body, Redirect, Status } kind = Kind::Body;
    QByteArray body;
    QByteArray location;
    Reply reply;
};

std::string toStd(const QByteArray& bytes) {
    return std::string(bytes.constData(), bytes.size());
}

} // namespace

// Gives the first header whose name matches in any letter case. An empty result can mean either an
// absent header or one sent with an empty value.
QByteArray SeenRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

struct TestSite::Impl {
    Scheme scheme = Scheme::Http;
    QTemporaryDir certDir;
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
    std::map<QByteArray, Resource> resources;
    QList<SeenRequest> seen;
    std::map<QByteArray, qint64> streamed;
    int atOnce = 0;
    int mostAtOnce = 0;

    void makeCertificate() {
        const QString key = certDir.filePath(QStringLiteral("key.pem"));
        const QString cert = certDir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                       "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", cert});
        // waitForFinished() is also false when openssl could not be started, so a machine without
        // it ends up here too.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            throw std::runtime_error("openssl could not make a test certificate");
    }

    // Waits until the site stops or `delay` passes; false when the site stops.
    bool pause(std::chrono::milliseconds delay) {
        std::unique_lock lock(mutex);
        // wait_for() returns the value of the predicate: still false after a full delay, true once
        // stopping is set. The predicate also covers a stop that came before the wait began and
        // wakeups without a cause.
        return !released.wait_for(lock, delay, [this] { return stopping; });
    }

    // Counts the request as being answered for as long as it lives.
    struct Answering {
        explicit Answering(Impl& site) : impl(site) {
            std::lock_guard lock(impl.mutex);
            impl.mostAtOnce = std::max(impl.mostAtOnce, ++impl.atOnce);
        }
        ~Answering() {
            std::lock_guard lock(impl.mutex);
            --impl.atOnce;
        }
        Impl& impl;
    };

    void serve(const httplib::Request& request, httplib::Response& response) {
        const Answering answering(*this);
        Resource resource;
        bool found = false;
        {
            std::lock_guard lock(mutex);
            SeenRequest record{QByteArray::fromStdString(request.method),
                               QByteArray::fromStdString(request.target),
                               request.remote_port,
                               {}};
            for (const auto& [key, value] : request.headers)
                record.headers.append(
                    {QByteArray::fromStdString(key), QByteArray::fromStdString(value)});
            seen.append(record);
            auto it = resources.find(QByteArray::fromStdString(request.target));
            if (it == resources.end())
                it = resources.find(QByteArray::fromStdString(request.path));
            if (it != resources.end()) {
                resource = it->second;
                found = true;
            }
        }
        if (!found) {
            response.status = 404;
            response.set_content("<html><body>Not Found</body></html>", "text/html");
            return;
        }
        switch (resource.kind) {
        case Resource::Kind::Redirect:
            response.status = resource.reply.status;
            response.set_header("Location", toStd(resource.location));
            return;
        case Resource::Kind::Status:
            response.status = resource.reply.status;
            response.set_content(toStd(resource.body), "text/html");
            return;
        case Resource::Kind::Body:
            break;
        }
        const Reply& reply = resource.reply;
        if (reply.answerDelayMs > 0)
            pause(std::chrono::milliseconds(reply.answerDelayMs));
        if (!reply.basicSignIn.isEmpty() &&
            request.get_header_value("Authorization") !=
                "Basic " + reply.basicSignIn.toBase64().toStdString()) {
            response.status = 401;
            response.set_header("WWW-Authenticate", "Basic realm=\"test\"");
            response.set_content("<html><body>Sign in</body></html>", "text/html");
            return;
        }
        if (!reply.forAgent.isEmpty() &&
            QByteArray::fromStdString(request.get_header_value("User-Agent"))
                .contains(reply.forAgent))
            resource.body = reply.agentBody;
        response.status = reply.status;
        if (!reply.lastModified.isEmpty())
            response.set_header("Last-Modified", toStd(reply.lastModified));
        if (!reply.etag.isEmpty())
            response.set_header("ETag", toStd(reply.etag));
        const bool unchanged =
            request.has_header("If-None-Match")
                ? !reply.etag.isEmpty() &&
                      request.get_header_value("If-None-Match") == toStd(reply.etag)
                : request.has_header("If-Modified-Since") && !reply.lastModified.isEmpty() &&
                      request.get_header_value("If-Modified-Since") == toStd(reply.lastModified);
        if (unchanged) {
            response.status = 304;
            return;
        }
        for (const auto& [key, value] : reply.headers)
            response.set_header(toStd(key), toStd(value));
        const std::string type = toStd(reply.contentType);
        const bool plain = !reply.chunked && !reply.endless && reply.dropAfter < 0 &&
                           reply.stallAfter < 0 && reply.pieceDelayMs <= 0;
        if (plain) {
            response.set_content(toStd(resource.body), type.c_str());
            return;
        }
        auto body = std::make_shared<QByteArray>(resource.body);
        // Sends the body from `offset` as the reply describes; false ends the connection.
        const QByteArray path = QByteArray::fromStdString(request.path);
        auto provide = [this, body, reply, path](size_t offset, httplib::DataSink& sink) {
            const qint64 total = body->size();
            if (reply.endless && total > 0) {
                const qint64 at = static_cast<qint64>(offset % static_cast<size_t>(total));
                const qint64 piece = reply.pieceBytes > 0
                                         ? std::min<qint64>(total - at, reply.pieceBytes)
                                         : total - at;
                if (!sink.write(body->constData() + at, static_cast<size_t>(piece)))
                    return false;
                {
                    std::lock_guard lock(mutex);
                    streamed[path] += piece;
                }
                return reply.pieceDelayMs <= 0 ||
                       pause(std::chrono::milliseconds(reply.pieceDelayMs));
            }
            qint64 limit = total;
            if (reply.dropAfter >= 0)
                limit = std::min(limit, reply.dropAfter);
            if (reply.stallAfter >= 0)
                limit = std::min(limit, reply.stallAfter);
            const qint64 at = static_cast<qint64>(offset);
            if (at >= limit) {
                if (reply.stallAfter >= 0 && limit < total)
                    pause(kLongestStall);
                if (limit < total)
                    return false;
                if (reply.chunked)
                    sink.done();
                return true;
            }
            qint64 piece = limit - at;
            if (reply.pieceBytes > 0)
                piece = std::min<qint64>(piece, reply.pieceBytes);
            if (!sink.write(body->constData() + at, static_cast<size_t>(piece)))
                return false;
            {
                std::lock_guard lock(mutex);
                streamed[path] += piece;
            }
            if (reply.pieceDelayMs > 0 && !pause(std::chrono::milliseconds(reply.pieceDelayMs)))
                return false;
            return true;
        };
        if (reply.chunked || reply.endless) {
            response.set_chunked_content_provider(
                type, [provide](size_t offset, httplib::DataSink& sink) {
                    return provide(offset, sink);
                });
        } else {
            response.set_content_provider(
                static_cast<size_t>(body->size()), type,
                [provide](size_t offset, size_t, httplib::DataSink& sink) {
                    return provide(offset, sink);
                });
        }
    }

    // A second entry for the same path replaces the first. Replies already under way keep the copy
    // they took.
    void add(const QString& path, Resource resource) {
        std::lock_guard lock(mutex);
        resources[path.toUtf8()] = std::move(resource);
    }
};

TestSite::TestSite(Scheme scheme) : impl_(std::make_unique<Impl>()) {
    impl_->scheme = scheme;
    if (scheme == Scheme::Https) {
        // The files must exist before the SSL server is constructed, since it loads them there.
        impl_->makeCertificate();
        impl_->server = std::make_unique<httplib::SSLServer>(
            impl_->certDir.filePath(QStringLiteral("cert.pem")).toLocal8Bit().constData(),
            impl_->certDir.filePath(QStringLiteral("key.pem")).toLocal8Bit().constData());
    } else {
        impl_->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *impl_->server;
    // Short keep-alive waits, so a client that keeps its connection open does not hold up the stop.
    server.set_keep_alive_timeout(1);
    // A high limit, so the server does not close a reused connection after a number of requests
    // and thereby raise connections().
    server.set_keep_alive_max_count(1000000);
    // Headers and body go in separate writes; without this each reply waits for a delayed ACK.
    server.set_tcp_nodelay(true);
    // The plain pointer stays valid because the Impl is on the heap and the destructor joins the
    // server thread before releasing it.
    auto handler = [impl = impl_.get()](const httplib::Request& request,
                                        httplib::Response& response) {
        impl->serve(request, response);
    };
    // httplib passes HEAD requests to Get handlers too, so both methods reach serve() and its log.
    server.Get(".*", handler);
    // Binding is separate from listening so that the port is known, and a failure can be thrown,
    // on the calling thread.
    impl_->port = server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        throw std::runtime_error("the test site could not listen on 127.0.0.1");
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    // A stop that comes before the server runs is lost, so the site is only handed out running.
    for (int waited = 0; !server.is_running() && waited < 30000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestSite::~TestSite() {
    // The program's HTTP layer keeps connections open for reuse; the server would wait for them to
    // time out before it stops.
    sharedHttpSession().dropIdleConnections();
    {
        // Setting the flag under the mutex keeps a reply from checking it, missing the
        // notification and then sleeping through its whole delay.
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->released.notify_all();
    // stop() makes the listening call return, which lets the join finish; the Impl may be
    // destroyed only after that.
    impl_->server->stop();
    impl_->thread.join();
}

// The declared charset matches the toUtf8() below. A caller that sets another type still gets
// UTF-8 bytes.
TestSite& TestSite::page(const QString& path, const QString& html, Reply reply) {
    if (reply.contentType.isEmpty())
        reply.contentType = "text/html; charset=UTF-8";
    Resource resource{Resource::Kind::Body, html.toUtf8(), {}, std::move(reply)};
    impl_->add(path, std::move(resource));
    return *this;
}

// The default types carry no charset, so a client has to work out the encoding of such a page from
// its bytes.
TestSite& TestSite::file(const QString& path, const QByteArray& bytes, Reply reply) {
    if (reply.contentType.isEmpty())
        reply.contentType = path.endsWith(QStringLiteral(".html")) || path.endsWith('/')
                                ? "text/html"
                                : "application/octet-stream";
    impl_->add(path, Resource{Resource::Kind::Body, bytes, {}, std::move(reply)});
    return *this;
}

// The target goes into the Location header unchanged, so a bare path reaches the client as a
// relative redirect.
TestSite& TestSite::redirect(const QString& path, const QString& target, int status) {
    Reply reply;
    reply.status = status;
    impl_->add(path, Resource{Resource::Kind::Redirect, {}, target.toUtf8(), reply});
    return *this;
}

TestSite& TestSite::status(const QString& path, int status) {
    Reply reply;
    reply.status = status;
    const QByteArray body = "<html><body>status " + QByteArray::number(status) + "</body></html>";
    impl_->add(path, Resource{Resource::Kind::Status, body, {}, reply});
    return *this;
}

QString TestSite::url(const QString& path) const {
    const QString scheme =
        impl_->scheme == Scheme::Https ? QStringLiteral("https") : QStringLiteral("http");
    // The path is inserted last, so an escape in it such as %20 is not taken for a place marker by
    // a later arg().
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(impl_->port).arg(path);
}

int TestSite::port() const {
    return impl_->port;
}

QString TestSite::certificateFile() const {
    return impl_->scheme == Scheme::Https ? impl_->certDir.filePath(QStringLiteral("cert.pem"))
                                          : QString();
}

// Requests for "/a" and "/a?x=1" both count for "/a". The comparison uses the target as it was
// sent, so escapes must be written the same way.
int TestSite::requests(const QString& path) const {
    std::lock_guard lock(impl_->mutex);
    const QByteArray wanted = path.toUtf8();
    int count = 0;
    for (const SeenRequest& request : impl_->seen) {
        const qsizetype query = request.target.indexOf('?');
        if ((query < 0 ? request.target : request.target.left(query)) == wanted)
            ++count;
    }
    return count;
}

int TestSite::mostAtOnce() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->mostAtOnce;
}

// Returns a copy, so the caller can go through it while further requests arrive.
QList<SeenRequest> TestSite::seen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->seen;
}

// Connections are told apart by the client's port alone, so a later connection that gets the same
// port again is not counted anew.
int TestSite::connections() const {
    std::lock_guard lock(impl_->mutex);
    QSet<int> ports;
    for (const SeenRequest& request : impl_->seen)
        ports.insert(request.remotePort);
    return static_cast<int>(ports.size());
}

// The count grows after each piece written, so a test can poll it during a transfer; a path that
// has streamed nothing gives 0.
qint64 TestSite::streamedBytes(const QString& path) const {
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->streamed.find(path.toUtf8());
    return it == impl_->streamed.end() ? 0 : it->second;
}

} // namespace quarrix::test
