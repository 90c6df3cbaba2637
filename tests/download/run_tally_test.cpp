#include "core/run_state.h"
#include "core/run_status.h"
#include "download/run_tally.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct TallyCase {
    const char* name;
    std::vector<std::pair<int, bool>> outcomes; // code, and whether the server gave nothing
    bool cancelled;
    const char* counts;
    const char* status; // "" leaves the line as it was
};

void PrintTo(const TallyCase& c, std::ostream* out) {
    *out << c.name;
}

class RunTallyTest : public testing::TestWithParam<TallyCase> {
protected:
    // Fresh, without the observers earlier tests of this program left on it.
    void SetUp() override { runStatus() = RunStatus{}; }
    void TearDown() override {
        runState() = RunState{};
        runTally() = RunTally{};
        runStatus() = RunStatus{};
    }
};

// A file the server did not give is counted apart from the skipped ones, and the line at the end
// of a run says so, also after a cancel.
TEST_P(RunTallyTest, CountsEachOutcomeAndTheEndSaysWhatWasNotDone) {
    const TallyCase& c = GetParam();
    runTally() = RunTally{};
    for (const auto& [code, serverGaveNothing] : c.outcomes)
        runTally().count(code, serverGaveNothing);
    EXPECT_EQ(RunTallyText(runTally()), QString::fromUtf8(c.counts));
    runState().CancelRequested = c.cancelled;
    SetStatus(QStringLiteral("before"), StatusBlack);
    ShowFailedFileCount();
    const QString status = QString::fromUtf8(c.status);
    EXPECT_EQ(runStatus().statusText, status.isEmpty() ? QStringLiteral("before") : status);
    EXPECT_EQ(runStatus().statusColour, status.isEmpty() ? StatusBlack : StatusRed);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunTallyTest,
    testing::Values(TallyCase{"Clean",
                              {{0, false}, {2, false}, {3, false}, {4, false}, {1, false}},
                              false,
                              "保存 1 件　スキップ 3 件　見つからず 0 件　失敗 0 件",
                              ""},
                    TallyCase{"NotFound",
                              {{0, false}, {3, true}},
                              false,
                              "保存 1 件　スキップ 0 件　見つからず 1 件　失敗 0 件",
                              "終了（見つからず 1 件）"},
                    TallyCase{"NotFoundThenCancel",
                              {{3, true}, {1, false}},
                              true,
                              "保存 0 件　スキップ 0 件　見つからず 1 件　失敗 0 件",
                              "キャンセルしました（見つからず 1 件）"},
                    TallyCase{"FailedAndNotFound",
                              {{-2, false}, {57, false}, {3, true}},
                              false,
                              "保存 0 件　スキップ 0 件　見つからず 1 件　失敗 2 件",
                              "異常終了（失敗 2 件、見つからず 1 件）"},
                    TallyCase{"Failed",
                              {{-4, false}},
                              false,
                              "保存 0 件　スキップ 0 件　見つからず 0 件　失敗 1 件",
                              "異常終了（失敗 1 件）"}),
    [](const testing::TestParamInfo<TallyCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace quarrix
