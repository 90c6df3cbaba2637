/*
 * Decides whether a failed request is tried again and how long to wait first. RetryReason() names
 * a passing failure, and an empty reason means no retry. RetryWait::start() takes that reason,
 * gets the wait from the server's Retry-After or from a doubling back-off, and sets a deadline
 * without blocking. The caller then asks over() until the wait has passed.
 */
#include "net/retry_rule.h"

#include "core/program_settings.h"
#include "core/run_status.h"
#include "net/net_limits.h"

#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>

namespace quarrix {
namespace {

constexpr qint64 kFirstWaitMs = 1000;
// Jitter only lengthens a wait, by up to a quarter, so that clients that failed together do not
// all return at once.
constexpr double kJitterShare = 0.25;

bool isPassingStatus(int status) {
    switch (status) {
    case 408:
    case 429:
    case 500:
    case 502:
    case 503:
    case 504:
        return true;
    default:
        return false;
    }
}

QString secondsText(qint64 ms) {
    if (ms % 1000 == 0)
        return QString::number(ms / 1000);
    return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1);
}

} // namespace

// The kind of failure goes before the status, which counts only when the failure is None.
QString RetryReason(int status, PassingFailure failure) {
    switch (failure) {
    case PassingFailure::NoConnection:
        return QStringLiteral("接続できません");
    case PassingFailure::TimedOut:
        return QStringLiteral("タイムアウト");
    case PassingFailure::Reset:
        return QStringLiteral("接続が切れました");
    case PassingFailure::ShortBody:
        return QStringLiteral("途中で切れました");
    case PassingFailure::None:
        break;
    }
    return isPassingStatus(status) ? QStringLiteral("HTTP %1").arg(status) : QString();
}

QString RetryReason(const HttpRequest& request) {
    // An answer other than the body's is judged by its status, however its body ended.
    const int status = request.status();
    // A 404 whose body broke off is still a 404 and gets no retry, while a 503 does. For 200 and
    // 206 the status says nothing about the break, so the failure decides.
    if (request.headersReceived() && status != 200 && status != 206)
        return RetryReason(status, PassingFailure::None);
    return request.failed() ? RetryReason(0, request.passingFailure()) : QString();
}

// Reads both forms of the header, seconds ("120" gives 120000) and an HTTP date. No value means
// absent or unreadable, which differs from 0, retry at once.
std::optional<qint64> RetryAfterMs(const QByteArray& value, const QDateTime& now) {
    const QByteArray text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More digits than any wait worth making: beyond the cap either way.
        if (text.size() > 9)
            return kLongestRetryWaitMs + 1;
        return text.toLongLong() * 1000;
    }
    // The C locale keeps the English day and month names readable whatever the user's language.
    QDateTime at = QLocale::c().toDateTime(QString::fromLatin1(text),
                                           QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"));
    if (!at.isValid())
        return std::nullopt;
    // The quoted GMT in the format is only matched as text, so the parsed time counts as local
    // until it is marked as UTC here.
    at.setTimeSpec(Qt::UTC);
    return std::max<qint64>(0, now.msecsTo(at));
}

std::optional<qint64> RetryWaitMs(int retry, const QByteArray& retryAfter, const QDateTime& now,
                                  double jitter) {
    if (const std::optional<qint64> asked = RetryAfterMs(retryAfter, now)) {
        // A longer ask gives no wait at all rather than a shortened one, which would come back
        // before the server wants it.
        if (*asked > kLongestRetryWaitMs)
            return std::nullopt;
        return asked;
    }
    // Past the seventh retry the doubling is beyond the cap anyway.
    const qint64 base = kFirstWaitMs << std::clamp(retry - 1, 0, 7);
    // Retry 4 has a base of 8000 ms; a jitter of 0.5 makes the factor 1.125 and the wait 9000 ms,
    // unless the cap is lower.
    const double spread = 1.0 + kJitterShare * std::clamp(jitter, 0.0, 1.0);
    return std::min(kLongestRetryWaitMs, static_cast<qint64>(static_cast<double>(base) * spread));
}

QString RetryLine(const QString& url, const QString& reason, int retry, int retries,
                  qint64 waitMs) {
    // The last three texts go in through one arg() call, which does not search inserted text for
    // place markers, so an escape such as %20 in the URL stays as it is.
    return QStringLiteral("再試行 %1/%2（%3、%4 秒後） %5")
        .arg(retry)
        .arg(retries)
        .arg(reason, secondsText(waitMs), url);
}

RetryWait::RetryWait() : retries_(programSettings().retries) {}

// False means give up: no passing reason, no retries left, or a server ask beyond the cap. The
// count and the deadline are then unchanged.
bool RetryWait::start(const QString& url, const QString& reason, const QByteArray& retryAfter) {
    if (reason.isEmpty() || done_ >= retries_)
        return false;
    std::optional<qint64> waitMs =
        RetryWaitMs(done_ + 1, retryAfter, QDateTime::currentDateTimeUtc(),
                    QRandomGenerator::global()->generateDouble());
    if (!waitMs)
        return false;
    // The back-off is a limit of the program's own, which tests shorten; the server's ask is not.
    if (!RetryAfterMs(retryAfter, QDateTime::currentDateTimeUtc()))
        waitMs = NetLimitMs(static_cast<int>(*waitMs));
    ++done_;
    SetStatus(RetryLine(url, reason, done_, retries_, *waitMs), StatusRed);
    until_ = QDeadlineTimer(*waitMs);
    waiting_ = true;
    return true;
}

// Clears the flag once the deadline has passed, so the answer stays true until start() begins
// another wait.
bool RetryWait::over() {
    if (waiting_ && until_.hasExpired())
        waiting_ = false;
    return !waiting_;
}

} // namespace quarrix
