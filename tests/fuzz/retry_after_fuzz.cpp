// A server's Retry-After value to a wait: never negative, never past the cap once it is a wait,
// and a plain count of seconds means just that.
#include "fuzz/property_failure.h"
#include "net/retry_rule.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using quarrix::fuzz::fail;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarrix;
    if (size > 4096)
        return 0;
    const QByteArray value(reinterpret_cast<const char*>(data), int(size));
    const QDateTime now(QDate(2027, 1, 2), QTime(13, 0, 0), Qt::UTC);
    const std::optional<qint64> asked = RetryAfterMs(value, now);
    if (asked && *asked < 0)
        fail("negative wait", value);
    const QByteArray trimmed = value.trimmed();
    bool digits = !trimmed.isEmpty() && trimmed.size() <= 9;
    for (const char c : trimmed)
        digits = digits && c >= '0' && c <= '9';
    if (digits && asked != trimmed.toLongLong() * 1000)
        fail("seconds misread", value);
    for (const int retry : {1, 3, 100}) {
        const std::optional<qint64> wait = RetryWaitMs(retry, value, now, 0.5);
        if (wait && (*wait < 0 || *wait > kLongestRetryWaitMs))
            fail("wait outside 0 to the cap", value);
        if (!wait && !(asked && *asked > kLongestRetryWaitMs))
            fail("no retry without a wait beyond the cap", value);
    }
    return 0;
}
