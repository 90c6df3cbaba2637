#pragma once
// Which failed requests are asked again, and how long each waits first: a failure in passing (no
// connection, a time-out, a reset, a short body, or a status that says "later") is asked again up
// to the "retries" setting, after 1, 2, 4 ... seconds with jitter or what the server's
// Retry-After asks. A server that asks for longer than the cap is not asked again.
#include "net/http_request.h"

#include <QByteArray>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>
#include <optional>

namespace quarrix {

inline constexpr qint64 kLongestRetryWaitMs = 120 * 1000;

// Why the ended request is worth asking again, for the status line; "" when it is not (an answer
// that is final, such as 404, or a failure that stays).
QString RetryReason(const HttpRequest& request);
QString RetryReason(int status, PassingFailure failure);

// What a Retry-After value asks, in milliseconds from `now`: delay seconds or an HTTP date (a date
// already past is 0). None when the value is neither.
std::optional<qint64> RetryAfterMs(const QByteArray& value, const QDateTime& now);

// The wait before retry number `retry` (1 for the first): the server's Retry-After where it gives
// one, else the back-off with jitter in [0, 1) as a share of a quarter. None beyond the cap.
std::optional<qint64> RetryWaitMs(int retry, const QByteArray& retryAfter, const QDateTime& now,
                                  double jitter);

// The line a retry puts on the status line (and stderr without a window).
QString RetryLine(const QString& url, const QString& reason, int retry, int retries, qint64 waitMs);

// The retries of one request, as a polled wait: start() after a failed attempt, then ask over()
// at each step until it is true and ask again.
class RetryWait {
public:
    RetryWait();
    // Starts the wait before the next attempt and says so; false when none is left or the server
    // asks for longer than the cap.
    bool start(const QString& url, const QString& reason, const QByteArray& retryAfter);
    bool waiting() const { return waiting_; }
    // The wait has run out; it ends then.
    bool over();
    int retriesDone() const { return done_; }

private:
    int retries_;
    int done_ = 0;
    bool waiting_ = false;
    QDeadlineTimer until_;
};

} // namespace quarrix
