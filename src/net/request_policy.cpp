/*
 * Turns the program settings into one request policy and keeps it for the whole process.
 * RequestPolicyOf() only builds a value; it takes effect when setRequestPolicy() stores it and
 * tells the shared session. StartAskingForRequestPolicy() can run earlier, so that the desktop's
 * proxy is already being read when the policy is built.
 */
#include "net/request_policy.h"

#include "core/rate_text.h"
#include "net/http_session.h"
#include "platform/desktop_proxy.h"

#include <QDir>
#include <QFileInfo>

namespace quarrix {
namespace {

RequestPolicy& policy() {
    static RequestPolicy current;
    return current;
}

// A program started from a desktop entry has none of these; one from a shell or cron may.
bool proxyInEnvironment() {
    // A variable that is set but empty counts too, and no_proxy alone is enough to keep the
    // desktop's proxy out.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        if (qEnvironmentVariableIsSet(name))
            return true;
    }
    return false;
}

} // namespace

// Refers to the one stored object, so a reference kept across setRequestPolicy() shows the new
// values.
const RequestPolicy& requestPolicy() {
    return policy();
}

void setRequestPolicy(const RequestPolicy& next) {
    // Stored before the session is told, so whatever reads requestPolicy() from there on gets the
    // new policy.
    policy() = next;
    HttpSession& session = sharedHttpSession();
    session.loadCookies(next.cookieFile);
    session.policyChanged();
}

RequestPolicy RequestPolicyOf(const ProgramSettings& settings, const QString& programFolder) {
    RequestPolicy result;
    result.proxy = settings.proxy.trimmed();
    if (result.proxy.isEmpty() && !proxyInEnvironment()) {
        const DesktopProxy desktop = ReadDesktopProxy();
        result.proxy = desktop.address;
        result.noProxy = desktop.noProxy;
    } else {
        ForgetDesktopProxy();
    }
    QString cookies = settings.cookieFile.trimmed();
    if (cookies.isEmpty()) {
        const QString fallback = programFolder + QStringLiteral("/cookies.txt");
        // The fallback is taken only if it exists; a file named in the settings is passed on
        // unchecked.
        if (QFileInfo(fallback).isFile())
            cookies = fallback;
    } else if (cookies.startsWith(QStringLiteral("~/"))) {
        // Only the tilde is dropped: "~/jar.txt" becomes the home path followed by "/jar.txt".
        cookies = QDir::homePath() + cookies.mid(1);
    } else if (QFileInfo(cookies).isRelative()) {
        cookies = programFolder + u'/' + cookies;
    }
    result.cookieFile = cookies;
    result.netrc = settings.netrc;
    result.referer = settings.referer;
    result.userAgent = settings.userAgent.trimmed();
    result.serverWaitMs = settings.serverWaitMs;
    // Text that does not parse gives 0, which means no cap.
    result.rateLimitBytes = ParseByteRate(settings.rateLimit).value_or(0);
    result.rateHours = ParseDayWindow(settings.rateLimitHours).value_or(DayWindow{});
    result.contentDispositionNames = settings.contentDispositionNames;
    return result;
}

void StartAskingForRequestPolicy() {
    if (!proxyInEnvironment())
        StartReadingDesktopProxy();
}

QByteArray UserAgentText() {
    const QString& agent = requestPolicy().userAgent;
    return agent.isEmpty() ? QByteArrayLiteral("Quarrix/" QUARRIX_VERSION) : agent.toUtf8();
}

} // namespace quarrix
