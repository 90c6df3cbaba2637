#include "net/request_policy.h"

#include "core/rate_text.h"
#include "net/http_session.h"

#include <QDir>
#include <QFileInfo>

namespace quarrix {
namespace {

RequestPolicy& policy() {
    static RequestPolicy current;
    return current;
}

} // namespace

const RequestPolicy& requestPolicy() {
    return policy();
}

void setRequestPolicy(const RequestPolicy& next) {
    policy() = next;
    HttpSession& session = sharedHttpSession();
    session.loadCookies(next.cookieFile);
    session.policyChanged();
}

RequestPolicy RequestPolicyOf(const ProgramSettings& settings, const QString& programFolder) {
    RequestPolicy result;
    result.proxy = settings.proxy.trimmed();
    QString cookies = settings.cookieFile.trimmed();
    if (cookies.isEmpty()) {
        const QString fallback = programFolder + QStringLiteral("/cookies.txt");
        if (QFileInfo(fallback).isFile())
            cookies = fallback;
    } else if (cookies.startsWith(QStringLiteral("~/"))) {
        cookies = QDir::homePath() + cookies.mid(1);
    } else if (QFileInfo(cookies).isRelative()) {
        cookies = programFolder + u'/' + cookies;
    }
    result.cookieFile = cookies;
    result.netrc = settings.netrc;
    result.referer = settings.referer;
    result.userAgent = settings.userAgent.trimmed();
    result.serverWaitMs = settings.serverWaitMs;
    result.rateLimitBytes = ParseByteRate(settings.rateLimit).value_or(0);
    result.rateHours = ParseDayWindow(settings.rateLimitHours).value_or(DayWindow{});
    result.contentDispositionNames = settings.contentDispositionNames;
    return result;
}

QByteArray UserAgentText() {
    const QString& agent = requestPolicy().userAgent;
    return agent.isEmpty() ? QByteArrayLiteral("Quarrix/" QUARRIX_VERSION) : agent.toUtf8();
}

} // namespace quarrix
