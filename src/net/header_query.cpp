/*
 * Turns the steppable header request into one blocking call; an unknown kind returns an empty
 * string before any request is created.
 */
#include "net/header_query.h"

#include "net/header_request.h"

namespace quarrix {

QString QueryHttpHeader(const QString& url, int headerKind, int timeoutSeconds) {
    if (headerKind != HeaderContentLength && headerKind != HeaderLastModified &&
        headerKind != HeaderStatusCode)
        return {};
    HeaderRequest request(url, timeoutSeconds);
    while (!request.done())
        request.step();
    return request.value(headerKind);
}

} // namespace quarrix
