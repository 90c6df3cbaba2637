/*
 * Shows timeouts and certificate failures in red with the address.
 */
#include "net/failure_notice.h"

#include "core/run_status.h"

namespace quarrix {

void ReportRequestFailure(HttpFailure failure, const QString& url) {
    switch (failure) {
    case HttpFailure::TimedOut:
        SetStatus(QStringLiteral("タイムアウト ") + url, StatusRed);
        break;
    case HttpFailure::Untrusted:
        SetStatus(QStringLiteral("証明書を確認できません ") + url, StatusRed);
        break;
    // Named instead of using a default, so compilers can warn about an unhandled new kind.
    case HttpFailure::None:
    case HttpFailure::Other:
        break;
    }
}

} // namespace quarrix
