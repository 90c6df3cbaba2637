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

TEST_F(RunStatusTest, BusyStateLeavesTheRunControlsOut) {
    for (const char* free : {"cmdCancel", "ChkStandby", "cmdClose", "cmdLog", "frProgress_o"})
        EXPECT_FALSE(BusyControlNames().contains(QString::fromLatin1(free))) << free;
    EXPECT_EQ(BusyControlNames().size(), 46);
}

TEST_F(RunStatusTest, StatusLineKeepsTextAndColour) {
    SetStatus("完了", StatusBlue);
    EXPECT_EQ(runStatus().statusText, QStringLiteral("完了"));
    EXPECT_EQ(runStatus().statusColour, (StatusColour{0, 0, 255}));
    SetStatus("", StatusRed);
    EXPECT_EQ(runStatus().statusColour, (StatusColour{255, 0, 0}));
}

TEST_F(RunStatusTest, DoneCaptionMovesTheFileBar) {
    lblDone_Change("0.683");
    EXPECT_DOUBLE_EQ(runStatus().fileProgress, 0.683);
    lblDone_Change("");
    EXPECT_DOUBLE_EQ(runStatus().fileProgress, 0.0);
}

} // namespace
} // namespace quarrix
