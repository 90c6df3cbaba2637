#include "capture/capture_watch.h"

#include "capture/capture_status.h"

#include "core/run_state.h"
#include "core/run_status.h"
#include "support/readable_values.h"
#include "support/scripted_ports.h"

#include <gtest/gtest.h>

#include <functional>

namespace quarrix {
namespace {

// A tool that shows the statuses of a script, one a pass, then keeps the last; it ends after
// `passesAlive` passes when that is set.
class ScriptedTool final : public WatchedCapture {
public:
    bool exists() override { return passesAlive < 0 || passes < passesAlive; }
    void read(QString& status, float& ratio) override {
        if (!statuses.isEmpty())
            status = statuses.value(qMin<qsizetype>(passes, statuses.size() - 1));
        ratio = StatusRatio(status, ratio);
        ++passes;
        if (onRead)
            onRead();
    }
    QStringList statuses;
    int passes = 0;
    int passesAlive = -1;
    std::function<void()> onRead;
};

class CaptureWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        runState() = RunState{};
        runStatus() = RunStatus{};
    }
    // A cancel left set would stop the next test's page fetches.
    void TearDown() override { runState() = RunState{}; }
    // The clock of the watch is its own pauses: the scripted yield adds them up without waiting.
    test::CountingYield clock;
    test::PausedClock steady{clock};
};

TEST_F(CaptureWatchTest, TheFileBarAndLabelFollowTheStatus) {
    ScriptedTool tool;
    tool.statuses = {"01:30/03:00"};
    tool.onRead = [&] { EXPECT_DOUBLE_EQ(runStatus().fileProgress, tool.passes == 1 ? 0 : 0.5); };
    tool.passesAlive = 2;
    EXPECT_EQ(WatchCapture(tool), WatchEnd::ToolEnded);
    EXPECT_DOUBLE_EQ(runStatus().fileProgress, 0.5);
    EXPECT_EQ(runStatus().lblFile, "01:30/03:00");
    EXPECT_EQ(clock.totalSleepMs, 2 * kWatchPeriodMs);
}

TEST_F(CaptureWatchTest, AnUnchangedStatusEndsTheWatchAfterTwentySecondsBeforeARatioTenAfter) {
    // The last change shows on the second pass, so the watch ends one pass plus the limit later.
    const struct {
        const char* name;
        QStringList statuses;
        long long watchedMs;
    } cases[] = {
        {"no ratio yet", {"a", "b", "b"}, 2 * kWatchPeriodMs + kStallBeforeRatioMs},
        {"a ratio known", {"00:01/03:00", "00:02/03:00"}, 2 * kWatchPeriodMs + kStallAfterRatioMs},
        {"nothing read", {}, kStallBeforeRatioMs}, // "" from the first pass on
    };
    for (const auto& c : cases) {
        test::CountingYield passes;
        test::PausedClock passing(passes);
        ScriptedTool tool;
        tool.statuses = c.statuses;
        EXPECT_EQ(WatchCapture(tool), WatchEnd::Stalled) << c.name;
        EXPECT_EQ(passes.totalSleepMs, c.watchedMs) << c.name;
    }
}

TEST_F(CaptureWatchTest, TheStallLimitsCountTheTimeAPassTakesNotThePasses) {
    // A frozen tool answers nothing: every read waits two seconds in vain, and the status stands.
    const struct {
        const char* name;
        QStringList statuses;
        int passes;
    } cases[] = {
        {"no ratio yet", {}, kStallBeforeRatioMs / (2000 + kWatchPeriodMs)},
        {"a ratio known", {"00:01/03:00"}, kStallAfterRatioMs / (2000 + kWatchPeriodMs) + 1},
    };
    for (const auto& c : cases) {
        test::CountingYield passes;
        test::PausedClock passing(passes);
        ScriptedTool tool;
        tool.statuses = c.statuses;
        tool.onRead = [&] { passing.addedMs += 2000; };
        EXPECT_EQ(WatchCapture(tool), WatchEnd::Stalled) << c.name;
        EXPECT_EQ(tool.passes, c.passes) << c.name;
    }
}

TEST_F(CaptureWatchTest, AChangingStatusKeepsTheWatchGoingUntilCancel) {
    ScriptedTool tool;
    for (int second = 0; second < 100; ++second)
        tool.statuses << QStringLiteral("00:%1/03:00").arg(second % 60, 2, 10, QLatin1Char('0'));
    clock.onYield = [](int count) {
        if (count == 90)
            runState().CancelRequested = true;
    };
    EXPECT_EQ(WatchCapture(tool), WatchEnd::Cancelled);
    EXPECT_EQ(tool.passes, 90);
}

} // namespace
} // namespace quarrix
