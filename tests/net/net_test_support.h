#pragma once
// Helpers shared by the network tests: addresses nothing listens on or nothing answers on.
#include "net/http_request.h"

#include <QByteArray>
#include <QString>

namespace quarrix::test {

// Steps the request to its end; the whole body.
QByteArray FetchBody(HttpRequest& request);

// A port on 127.0.0.1 where nothing listens (bound, then closed).
int closedPort();

// A socket on 127.0.0.1 that accepts connections into its backlog but never answers.
class SilentListener {
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    QString url(const QString& path = QStringLiteral("/")) const;

private:
    int fd_ = -1;
    int port_ = 0;
};

} // namespace quarrix::test
