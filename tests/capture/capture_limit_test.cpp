/*
 * Runs the watch on a stream that never ends and checks whether the limit, a cancel or a stop that
 * keeps the capture ends it. Setting overrides, the end request and the run state outlive a test,
 * so the fixture clears them on both sides of each one.
 */
#include "capture/capture_limit.h"
#include "capture/capture_watch.h"

#include "core/program_settings.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// A live stream: its time goes on with every pass and it never ends.
class EndlessTool final : public WatchedCapture {
public:
    bool exists() override { return true; }
    // A new text on every pass keeps the watch from ending as stalled.
    void read(QString& status, float&) override { status = QString::number(++passes); }
    int passes = 0;
};

class CaptureLimitTest : public ::testing::Test {
protected:
    void SetUp() override {
        runState() = RunState{};
        runStatus() = RunStatus{};
        ClearCaptureEndRequest();
        ClearProgramSettingOverrides();
    }
    void TearDown() override {
        ClearCaptureEndRequest();
        ClearProgramSettingOverrides();
        runState() = RunState{};
    }
    test::CountingYield yields;
};

TEST_F(CaptureLimitTest, AStreamThatNeverEndsEndsAtTheLimit) {
    ASSERT_EQ(OverrideProgramSetting("capture limit", "0.001"), ""); // 60 ms
    EndlessTool tool;
    EXPECT_EQ(WatchCapture(tool), WatchEnd::LimitReached);
    EXPECT_GT(tool.passes, 0);
}

TEST_F(CaptureLimitTest, AStopThatKeepsTheCaptureWinsOverItsCancelOnlyWithALimit) {
    for (const char* limit : {"30", "0"}) {
        ClearProgramSettingOverrides();
        ASSERT_EQ(OverrideProgramSetting("capture limit", limit), "");
        EndCaptureAsAtLimit();
        EndlessTool tool;
        runState().CancelRequested = true;
        // The cancel is set in both rounds. With "30" the end request wins over it; with "0" there
        // is no limit to end at, so the cancel counts.
        EXPECT_EQ(WatchCapture(tool), *limit == '0' ? WatchEnd::Cancelled : WatchEnd::LimitReached)
            << limit;
        EXPECT_EQ(tool.passes, 1);
        EXPECT_EQ(CaptureKeptOnStop(), *limit != '0') << limit;
    }
}

} // namespace
} // namespace quarrix
