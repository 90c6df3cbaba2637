#include "net/retry_rule.h"

#include "core/program_settings.h"
#include "support/net_time_scale.h"
#include "support/test_server.h"

#include <QThread>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

const QDateTime kNow = QDateTime(QDate(2027, 1, 2), QTime(13, 0, 0), Qt::UTC);

TEST(RetryRuleTest, TheServersRetryAfterIsReadAsSecondsOrAnHttpDate) {
    struct Case {
        const char* value;
        std::optional<qint64> ms;
    };
    const Case cases[] = {
        {"1", 1000},
        {" 30 ", 30000},
        {"0", 0},
        {"Sat, 02 Jan 2027 13:00:07 GMT", 7000},
        {"Sat, 02 Jan 2027 12:00:00 GMT", 0}, // past: at once
        {"Sun, 03 Jan 2027 13:00:00 GMT", 86400000},
        {"99999999999999999999", kLongestRetryWaitMs + 1},
        {"", std::nullopt},
        {"-5", std::nullopt},
        {"1.5", std::nullopt},
        {"soon", std::nullopt},
        {"Sat, 02 Jan 2027 25:00:00 GMT", std::nullopt},
        {"Sat, 02 Jan 2027 13:00:07 +0900", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetryAfterMs(c.value, kNow), c.ms) << c.value;
}

TEST(RetryRuleTest, WaitsDoubleWithJitterOrFollowTheServerUpToTheCap) {
    EXPECT_EQ(RetryWaitMs(1, {}, kNow, 0), 1000);
    EXPECT_EQ(RetryWaitMs(2, {}, kNow, 0), 2000);
    EXPECT_EQ(RetryWaitMs(3, {}, kNow, 0), 4000);
    EXPECT_EQ(RetryWaitMs(3, {}, kNow, 1), 5000);
    EXPECT_EQ(RetryWaitMs(3, "soon", kNow, 0.5), 4500);
    // The back-off stops growing at the cap; the server asking for more gets no retry.
    EXPECT_EQ(RetryWaitMs(8, {}, kNow, 0), kLongestRetryWaitMs);
    EXPECT_EQ(RetryWaitMs(100, {}, kNow, 1), kLongestRetryWaitMs);
    EXPECT_EQ(RetryWaitMs(1, "120", kNow, 1), 120000);
    EXPECT_EQ(RetryWaitMs(1, "121", kNow, 0), std::nullopt);
    EXPECT_EQ(RetryWaitMs(1, "Sat, 02 Jan 2027 13:05:00 GMT", kNow, 0), std::nullopt);
}

TEST(RetryRuleTest, OnlyFailuresInPassingHaveAReason) {
    for (const int status : {408, 429, 500, 502, 503, 504})
        EXPECT_EQ(RetryReason(status, PassingFailure::None), QStringLiteral("HTTP %1").arg(status));
    for (const int status : {200, 206, 304, 400, 401, 403, 404, 410, 416, 501, 505})
        EXPECT_EQ(RetryReason(status, PassingFailure::None), QString()) << status;
    for (const PassingFailure failure : {PassingFailure::NoConnection, PassingFailure::TimedOut,
                                         PassingFailure::Reset, PassingFailure::ShortBody})
        EXPECT_FALSE(RetryReason(0, failure).isEmpty());
    EXPECT_EQ(RetryLine(QStringLiteral("http://127.0.0.1:1/x.mp3"), QStringLiteral("HTTP 503"), 2,
                        3, 1500),
              QStringLiteral("再試行 2/3（HTTP 503、1.5 秒後） http://127.0.0.1:1/x.mp3"));
}

// A request the server refuses to connect to ends with a reason, and the wait counts only the
// retries the setting allows.
TEST(RetryRuleTest, ARefusedConnectionIsAPassingFailureAndTheRetriesRunOut) {
    QString url;
    {
        test::TestSite site;
        url = site.url(QStringLiteral("/x"));
    }
    HttpRequest request(url, rawReadOptions());
    for (int round = 0; round < 3000 && !request.finished(); ++round)
        request.step();
    ASSERT_TRUE(request.finished());
    EXPECT_EQ(request.passingFailure(), PassingFailure::NoConnection);
    EXPECT_EQ(RetryReason(request), QStringLiteral("接続できません"));

    ASSERT_EQ(OverrideProgramSetting(QStringLiteral("retries"), QStringLiteral("2")), "");
    const test::ScopedNetTimeScale fast(0.001);
    RetryWait wait;
    ClearProgramSettingOverrides();
    for (int retry = 1; retry <= 2; ++retry) {
        ASSERT_TRUE(wait.start(url, QStringLiteral("HTTP 503"), {}));
        EXPECT_TRUE(wait.waiting());
        for (int round = 0; round < 1000 && !wait.over(); ++round)
            QThread::msleep(1);
        EXPECT_TRUE(wait.over());
    }
    EXPECT_FALSE(wait.start(url, QStringLiteral("HTTP 503"), {})) << "two retries allowed";
    EXPECT_EQ(wait.retriesDone(), 2);
    RetryWait none;
    EXPECT_FALSE(none.start(url, QString(), {})) << "no reason, no retry";
}

} // namespace
} // namespace quarrix
