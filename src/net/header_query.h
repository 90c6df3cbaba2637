#pragma once
// One response header of a URL, asked from its server without keeping the body.
#include <QString>

namespace quarrix {

// The header kinds callers ask for, numbered as the callers know them.
enum HttpHeaderKind : int {
    HeaderContentLength = 5,
    HeaderLastModified = 11,
    HeaderStatusCode = 19,
    HeaderContentDisposition = 47,
};

// The header's value as the server sent it; "" when the server cannot be reached in time, the
// header is absent or the kind unknown. The time-out (0 means 15 seconds) limits connecting and
// each wait for bytes; the whole query takes at most 30 seconds. The window stays live while the
// server is awaited.
QString QueryHttpHeader(const QString& url, int headerKind, int timeoutSeconds);

} // namespace quarrix
