#pragma once
// A proxy on 127.0.0.1 that is the only way to names no resolver knows: it maps each host name
// (say "site.test") to the port of a local test server and relays the bytes. An HTTP proxy takes
// absolute request targets ("GET http://site.test/x HTTP/1.1"), a SOCKS5 one host names
// (socks5h://). Each connection carries one request: the proxy asks the server to close after it.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

namespace quarrix::test {

class TestProxy {
public:
    enum class Kind { Http, Socks5 };
    TestProxy(Kind kind, QMap<QByteArray, int> hostPorts);
    ~TestProxy();
    TestProxy(const TestProxy&) = delete;
    TestProxy& operator=(const TestProxy&) = delete;

    // "http://127.0.0.1:port" or "socks5h://127.0.0.1:port".
    QString url() const;
    // What came through, in order: an HTTP proxy's request targets ("http://site.test/x"), a
    // SOCKS5 proxy's "host:port".
    QList<QByteArray> seen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace quarrix::test
