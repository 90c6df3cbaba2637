#pragma once
// Why a server gave nothing, on the status line (and so on stderr when no window shows it): a time
// limit ran out or its certificate could not be verified. Without it both would look like an
// address with nothing there.
#include "net/http_request.h"

#include <QString>

namespace quarrix {

// Says nothing for other failures, which the callers' own outcomes describe.
void ReportRequestFailure(HttpFailure failure, const QString& url);

} // namespace quarrix
