#pragma once
// A header query that runs beside others: started at once, driven by whoever drives the shared
// session, and read once its headers are in. One request answers every header kind.
#include "net/http_request.h"
#include "net/retry_rule.h"

#include <QString>
#include <optional>

namespace quarrix {

class HeaderRequest {
public:
    // The time-out (0 means 15 seconds) limits connecting and each wait for bytes. `foundOn`:
    // the page the link is on, "" none. A failure in passing is asked again as the retry rule
    // says; `cancelled` ends the wait before it.
    HeaderRequest(const QString& url, int timeoutSeconds, const QString& foundOn = {},
                  CancelCheck cancelled = {});

    // The headers are in, or the request failed and is not asked again.
    bool done();
    // Drives the shared session one step and lets window events run.
    void step();

    // The header's value as the server sent it; "" when the query failed, the header is absent or
    // the kind unknown. A failure is reported the first time it is read.
    QString value(int headerKind);

private:
    QString url_;
    int timeoutSeconds_;
    QString foundOn_;
    CancelCheck cancelled_;
    std::optional<HttpRequest> request_;
    RetryWait retry_;
    bool answered_ = false;
    bool reported_ = false;
};

} // namespace quarrix
