#pragma once
// A server on 127.0.0.1 that answers every connection with the same bytes, written as given
// (broken headers too), at once or one byte at a time: for servers that stall or misbehave in ways
// a real HTTP server library will not. Each connection has its own thread; all stop with the
// server.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace quarrix::test {

struct RawReply {
    QByteArray bytes;      // the whole answer, status line included; "" answers nothing
    int byteDelayMs = 0;   // one byte, then this pause; 0 sends the bytes at once
    bool holdOpen = false; // after the bytes, stay silent until the client goes, instead of closing
};

class RawReplyServer {
public:
    explicit RawReplyServer(RawReply reply);
    // A server scripted per connection: the first gets the first reply, and so on; the last
    // answers every connection after it.
    explicit RawReplyServer(QList<RawReply> replies);
    ~RawReplyServer();
    RawReplyServer(const RawReplyServer&) = delete;
    RawReplyServer& operator=(const RawReplyServer&) = delete;

    QString url(const QString& path = QStringLiteral("/")) const;
    // Connections accepted so far.
    int connections() const;
    // The request head of each connection so far, in the order they came.
    QList<QByteArray> requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One byte a second for ever: a server that never finishes its answer.
inline RawReply tricklingReply() {
    return {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n\r\n" +
                QByteArray(100000, 'a'),
            1000, false};
}

// Accepts and never says a word.
inline RawReply silentReply() {
    return {{}, 0, true};
}

} // namespace quarrix::test
