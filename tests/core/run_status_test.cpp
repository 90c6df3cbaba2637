/*
 * Checks the run state and the status values behind the controls: cancelling, locking, status
 * lines and the file bar. Both objects are shared by the whole process, so the fixture replaces
 * them before each test. A separate flag decides whether status lines are echoed to standard
 * error.
 */
#include "core/run_state.h"
#include "core/run_status.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

class RunStatusTest : public ::testing::Test {
protected:
    void SetUp() override {
        runState() = RunState{};
        runStatus() = RunStatus{};
    }
};

TEST_F(RunStatusTest, CancelSetsTheRequestAndTheCaptionAtOnce) {
    int notified = 0;
    runStatus().addObserver([&] { ++notified; });
    cmdCancel_Click();
    EXPECT_TRUE(runState().CancelRequested);
    EXPECT_EQ(runStatus().cancelCaption, QStringLiteral("キャンセル処理中"));
    EXPECT_EQ(notified, 1);
}

TEST_F(RunStatusTest, UnlockEnablesEveryListedControlAndLeavesOthersAlone) {
    // Unlocking does not bring back earlier states: a listed control ends up enabled even if it
    // was disabled before the lock. cmdCancel is not listed, so its false survives both calls.
    runStatus().setEnabled("cmbDepth", false);
    runStatus().setEnabled("cmdCancel", false);
    SetBusyState(true);
    for (const QString& name : BusyControlNames())
        EXPECT_FALSE(runStatus().isEnabled(name)) << name.toStdString();
    SetBusyState(false);
    for (const QString& name : BusyControlNames())
        EXPECT_TRUE(runStatus().isEnabled(name)) << name.toStdString();
    EXPECT_FALSE(runStatus().isEnabled("cmdCancel"));
    EXPECT_TRUE(runStatus().isEnabled("ChkStandby"));
}

// The lock must not reach these controls: with cmdCancel disabled, a busy run could not be
// cancelled from it.
TEST_F(RunStatusTest, BusyStateLeavesTheRunControlsOut) {
    for (const char* free : {"cmdCancel", "ChkStandby", "cmdClose", "cmdLog", "frProgress_o"})
        EXPECT_FALSE(BusyControlNames().contains(QString::fromLatin1(free))) << free;
}

TEST_F(RunStatusTest, WithoutAWindowStatusLinesAreEchoedOnceEach) {
    SetStatusEcho(true);
    testing::internal::CaptureStderr();
    SetStatus("ダウンロード中", StatusBlack);
    // A repeat of the current status writes nothing, and neither does the empty one after it. Both
    // calls still go through SetStatus.
    SetStatus("ダウンロード中", StatusBlack);
    SetStatus("", StatusBlack);
    SetStatus("異常終了", StatusRed);
    EchoLine("5 秒後に 再起動");
    const std::string written = testing::internal::GetCapturedStderr();
    // The flag outlives the fixture's reset, so it is switched off here; off is also the setting
    // used when a window shows the lines.
    SetStatusEcho(false);
    EXPECT_EQ(written, "ダウンロード中\n異常終了\n5 秒後に 再起動\n");
    EXPECT_EQ(runStatus().statusColour, StatusRed);

    testing::internal::CaptureStderr();
    SetStatus("窓あり", StatusBlue);
    EchoLine("窓あり");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a window shows these itself";
}

// The caption is read as a number and becomes the bar's fraction, so empty text puts the bar back
// to 0.
TEST_F(RunStatusTest, DoneCaptionMovesTheFileBar) {
    lblDone_Change("0.683");
    EXPECT_DOUBLE_EQ(runStatus().fileProgress, 0.683);
    lblDone_Change("");
    EXPECT_DOUBLE_EQ(runStatus().fileProgress, 0.0);
}

} // namespace
} // namespace quarrix
