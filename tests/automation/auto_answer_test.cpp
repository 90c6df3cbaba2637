// Conditions, answer rules and the answering loop over described windows.
#include "automation/accessible_text.h"
#include "automation/answer_condition.h"
#include "automation/auto_answer.h"
#include "automation/fake_window_system.h"
#include "automation/window_closing.h"
#include "automation/window_search.h"
#include "core/run_state.h"
#include "support/scripted_ports.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Covers x 100 to 399 and y 100 to 219. The controls of the confirm dialog lie inside it but leave
// its edge free, so a point such as (105, 105) is on the dialog and on none of its controls.
const QRect kDialog(100, 100, 300, 120);

struct ConditionCase {
    const char* text;
    const char* condition;
    bool holds;
};

TEST(TestConditionTest, ListPlainAndOperatorForms) {
    // An empty condition holds for blank text only, while "[]" holds for any text. Numbers are
    // compared as numbers: "10" is above "9", though as text '1' sorts before '9'. In "10<<20" the
    // text is tested between both values, so 15 passes and 25 fails.
    const ConditionCase cases[] = {
        // The list form, its reversal and the empty list.
        {"保存: movie.PNG", "[jpg,png]", true},
        {"保存: movie.gif", "[jpg,png]", false},
        {"保存: movie.gif", "^[jpg,png]", true},
        {"保存: movie.jpg", "^[jpg,png]", false},
        {"何でも", "[]", true},
        {"", "[]", true},
        {"a", "[x,]", true},    // an empty item is in every text
        {"x[y", "[abc", false}, // no closing bracket: the plain form
        {"[abc", "[abc", true},
        // The plain form.
        {"上書きしますか？ はい(Y)", "はい", true},
        {"ABC", "b", true},
        {"ABC", "d", false},
        {"", "", true},
        {"  ", "", true},
        {" x ", "", false},
        // Operators, in the condition only.
        {"anything", "*", true},
        {"", "*", true},
        {"anything", "^*", false},
        {"10", ">9", true},
        {"10", ">9.5", true},
        {"9", ">10", false},
        {"abc", ">ABB", true},
        {"10", "<=10", true},
        {"10", ">=11", false},
        {"10", "<>10", false},
        {"10", "!=9", true},
        {"ABC", "=abc", true},
        {"ABC", "==abd", false},
        {"5", "3<", true}, // the value written first is the left side
        {"5", "7<", false},
        {"15", "10<<20", true},
        {"25", "10<<20", false},
        {"x", "10<<20", false},
        {"はい(Y) いいえ(N)", "はい&&いいえ", true},
        {"はい(Y)", "はい&&いいえ", false},
        {"いいえ(N)", "はい||いいえ", true},
        {"キャンセル", "はい||いいえ", false},
        {"はい", "^はい", false},
        {"いいえ", "!はい", true},
        // A plain condition stays plain whatever operators the text holds.
        {"a<b=c && d", "b", true},
        {"a<b=c && d", "e", false},
    };
    // EXPECT lets the loop go on after a failed row, and the message names that row.
    for (const ConditionCase& c : cases)
        EXPECT_EQ(TestCondition(QString::fromUtf8(c.text), QString::fromUtf8(c.condition)), c.holds)
            << c.text << " / " << c.condition;
}

// The result has three fields: missing ones are filled with empty strings.
TEST(AnswerRuleTest, FieldsAreSplitAtBlanksOutsideDoubleQuotes) {
    EXPECT_EQ(AnswerRuleFields("はい 確認"), (QStringList{"はい", "確認", ""}));
    // The double quotes keep the blank inside the first field, the single quotes are taken off the
    // second, and the fourth word, "y", is dropped.
    EXPECT_EQ(AnswerRuleFields("\"上書き する\" '注意' x y"),
              (QStringList{"上書き する", "注意", "x"}));
    EXPECT_EQ(AnswerRuleFields("はい"), (QStringList{"はい", "", ""}));
    EXPECT_EQ(AnswerRuleFields("はい \"\""), (QStringList{"はい", "", ""}));
    // Empty fields keep their places.
    EXPECT_EQ(AnswerRuleFields(" 確認"), (QStringList{"", "確認", ""}));
    // Every blank ends a field, so two in a row leave an empty field between them and push 確認 to
    // the third place.
    EXPECT_EQ(AnswerRuleFields("はい  確認"), (QStringList{"はい", "", "確認"}));
    EXPECT_EQ(AnswerRuleFields("\"\" 確認"), (QStringList{"", "確認", ""}));
}

// Tests build windows in the fake, run a search or the answering loop, then read the outcome from
// answerState() and from what the fake recorded. The functions under test are not handed the fake,
// although their results depend on it.
class AnswerTest : public ::testing::Test {
protected:
    // Each call overwrites `yes` and `no` with the buttons of the new dialog. A test that adds a
    // second dialog must copy the first one's handles before that.
    WindowHandle addConfirmDialog(const QString& title, qint64 pid = 77) {
        const WindowHandle dialog = windows.addWindow(
            {.className = "Dialog", .text = title, .processId = pid, .rect = kDialog});
        windows.addControl(
            dialog,
            {.className = "Static", .text = "上書きしますか？", .rect = QRect(110, 110, 200, 20)});
        yes = windows.addControl(
            dialog, {.className = "Button", .text = "はい(&Y)", .rect = QRect(110, 180, 80, 30)});
        no = windows.addControl(
            dialog, {.className = "Button", .text = "いいえ(&N)", .rect = QRect(200, 180, 80, 30)});
        return dialog;
    }

    FakeWindowSystem windows;
    // Its onYield hook runs while the answering loop waits, which lets a test change the windows
    // or ask for a cancel in the middle of a call.
    test::CountingYield yields;
    WindowHandle yes = 0;
    WindowHandle no = 0;
};

TEST_F(AnswerTest, TheConfirmRuleFindsAndPressesTheYesButton) {
    // This title holds 確認 too, but the window has no button, so the search must get past it to the
    // real dialog.
    windows.addWindow(
        {.className = "Main", .text = "削除の確認待ち", .processId = 5, .rect = kDialog});
    addConfirmDialog("確認");
    EXPECT_TRUE(FindAnswerTarget(kConfirmAnswerRule));
    EXPECT_EQ(answerState().control, yes);
    // The label was given as はい(&Y): the text found has lost the ampersand.
    EXPECT_TRUE(answerState().text.startsWith("はい(Y)"));
    AutoAnswer("1000", "0", kConfirmAnswerRule, "Y");
    EXPECT_EQ(windows.pressed, WindowList{yes});
}

TEST_F(AnswerTest, ATitleHoldingTheConditionMakesTheFirstControlTheTarget) {
    // The title itself holds はい, so the target is the first descendant and not the button whose
    // label would match.
    const WindowHandle dialog = addConfirmDialog("はいを押す確認");
    EXPECT_TRUE(FindAnswerTarget(kConfirmAnswerRule));
    EXPECT_EQ(answerState().control, windows.descendants(dialog).first());
}

TEST_F(AnswerTest, NoMatchingWindowOrNoRuleFindsNothing) {
    addConfirmDialog("注意");
    EXPECT_FALSE(FindAnswerTarget(kConfirmAnswerRule));
    EXPECT_FALSE(FindAnswerTarget(""));
    EXPECT_EQ(answerState().control, 0);
    // The same dialog is found by the other rule, so the misses above come from the rules and not
    // from the set-up.
    EXPECT_TRUE(FindAnswerTarget(kCautionAnswerRule));
    EXPECT_EQ(answerState().control, yes);
}

// The second field of a rule selects where to look: "*" means every window, no field means the
// foreground window, and "point" in either case means what lies under the cursor.
TEST_F(AnswerTest, SelectorsForegroundEveryWindowAndPoint) {
    const WindowHandle own = windows.addWindow({.className = "Main",
                                                .text = "はい",
                                                .processId = QCoreApplication::applicationPid(),
                                                .rect = kDialog});
    windows.addControl(own, {.className = "Button", .text = "はい", .rect = kDialog});
    const WindowHandle dialog = addConfirmDialog("確認");

    // Every window not of this program: the own window is passed over.
    EXPECT_TRUE(FindAnswerTarget("はい *"));
    EXPECT_EQ(answerState().control, yes);
    // The foreground window.
    windows.setForeground(dialog);
    EXPECT_TRUE(FindAnswerTarget("いいえ"));
    EXPECT_EQ(answerState().control, no);
    // Without a foreground window a rule of one field has nowhere to look, even though the dialog
    // is still there.
    windows.setForeground(0);
    EXPECT_FALSE(FindAnswerTarget("いいえ"));
    // The control under the cursor: its accessible name, else the window's text; nothing to press.
    windows.window(no).accessibleName = "いいえ(N)";
    windows.setMousePosition(QPoint(210, 190));
    EXPECT_FALSE(FindAnswerTarget("いいえ point"));
    // The own window's button fills the same rectangle as the dialog and gets in the way of the
    // point rule. Once it is gone, (210, 190) reaches `no`, which spans x 200 to 279 and y 180 to
    // 209.
    windows.remove(own);
    EXPECT_TRUE(FindAnswerTarget("いいえ POINT"));
    // A point rule can hold and still leave no control, so a true result alone does not mean that
    // there is something to press.
    EXPECT_EQ(answerState().control, 0);
    windows.setMousePosition(QPoint(105, 105));
    EXPECT_TRUE(FindAnswerTarget("確認 point"));
}

TEST_F(AnswerTest, WithAToolProcessOnlyItsOwnAndItsChildrensDialogsAreAnswered) {
    // Another program's dialog comes first by its title and lies under the cursor.
    const WindowHandle other = addConfirmDialog("確認", 20);
    const WindowHandle othersYes = yes;
    windows.setForeground(other);
    windows.setMousePosition(QPoint(120, 190));
    // One rule for each way of selecting. 確認 stands only in the dialog's title, yet the point rule
    // holds with the cursor on the Yes button.
    for (const char* rule : {"はい 確認", "はい *", "はい", "確認 point"}) {
        EXPECT_FALSE(FindAnswerTarget(rule, 10)) << rule;
        EXPECT_TRUE(FindAnswerTarget(rule)) << rule; // no tool given: any window
    }
    // A tool whose process is unknown answers nothing.
    EXPECT_FALSE(FindAnswerTarget(kConfirmAnswerRule, 0));

    // The tool's child asks: that is the tool's question.
    windows.setParentProcess(11, 10);
    // Both processes get the same parent, so a shared ancestor does not make process 20 part of
    // the tool. Only 11, which is below 10, counts.
    windows.setParentProcess(10, 1);
    windows.setParentProcess(20, 1);
    addConfirmDialog("確認", 11);
    EXPECT_TRUE(FindAnswerTarget(kConfirmAnswerRule, 10));
    EXPECT_EQ(answerState().control, yes);
    AutoAnswer("1000", "0", kConfirmAnswerRule, "Y", 10);
    EXPECT_EQ(windows.pressed, WindowList{yes});
    EXPECT_FALSE(windows.pressed.contains(othersYes));
}

TEST_F(AnswerTest, AccessibleTextsJoinTheControlText) {
    const WindowHandle dialog =
        windows.addWindow({.className = "Dialog", .text = "確認", .rect = kDialog});
    const WindowHandle pane =
        windows.addControl(dialog, {.className = "Pane", .rect = QRect(100, 100, 100, 50)});
    const WindowHandle left = windows.addControl(
        pane, {.className = "Cell", .rect = QRect(100, 100, 50, 50), .accessibleName = "上書き"});
    windows.addControl(
        pane, {.className = "Cell", .rect = QRect(150, 100, 50, 50), .accessibleName = "保存"});
    // Each name is followed by the separator, the last one too.
    EXPECT_EQ(AllAccessibleText(pane), QStringLiteral("上書き\x01保存\x01"));
    EXPECT_EQ(AccessibleNameAt(120, 120), "上書き");
    EXPECT_EQ(AccessibleAt(120, 120), left);
    EXPECT_EQ(AccessibleName(left, 0), "上書き");
    EXPECT_EQ(AccessibleNameAt(5, 5), "");
    windows.window(left).accessibleName = "一行目\r\n二行目";
    EXPECT_EQ(TextAtPoint(120, 120, true), "一行目");
    EXPECT_EQ(TextAtPoint(120, 120, false), "一行目\r\n二行目");
    // The texts found on the grid count for a rule with a title part, not for "*".
    EXPECT_TRUE(FindAnswerTarget("保存 確認"));
    // 保存 is the name of the right cell, but the target is the pane whose gathered texts hold it.
    EXPECT_EQ(answerState().control, pane);
    EXPECT_FALSE(FindAnswerTarget("保存 *"));
}

// The first argument is the limit in milliseconds, and "0" sets none. No dialog is added, so only
// the limit can end the loop. The time is checked from below alone, since a loaded machine may
// take longer.
TEST_F(AnswerTest, AutoAnswerGivesUpAfterItsLimit) {
    QElapsedTimer elapsed;
    elapsed.start();
    AutoAnswer("500", "0", kConfirmAnswerRule, "Y");
    EXPECT_GE(elapsed.elapsed(), 500);
    EXPECT_TRUE(windows.pressed.isEmpty());
}

TEST_F(AnswerTest, AutoAnswerWithoutALimitWaitsForTheDialogOrTheCancel) {
    yields.onYield = [this](int count) {
        // The test for equality adds the dialog just once, at the 200th yield.
        if (count == 200)
            addConfirmDialog("確認");
    };
    AutoAnswer("0", "0", kConfirmAnswerRule, "Y");
    EXPECT_EQ(windows.pressed, WindowList{yes});

    // The count starts again and the hook is replaced, otherwise the first hook would add another
    // dialog when the count reached 200 again.
    yields.count = 0;
    yields.onYield = [](int count) {
        if (count == 300)
            runState().CancelRequested = true;
    };
    AutoAnswer("0", "0", "いいえ 存在しない題", "Y");
    EXPECT_TRUE(runState().CancelRequested);
    // The run state is shared by the whole program, and a cancel left set would reach later tests.
    runState().CancelRequested = false;
    EXPECT_GE(yields.count, 300);
    // Still the one press of the first call: the cancelled call pressed nothing.
    EXPECT_EQ(windows.pressed.size(), 1);
}

TEST_F(AnswerTest, CloseRequestsAndForcedEnds) {
    const WindowHandle willing =
        windows.addWindow({.className = "Tool", .text = "a", .processId = 8, .rect = kDialog});
    const WindowHandle stubborn = windows.addWindow(
        {.className = "Tool", .text = "b", .processId = 9, .rect = kDialog, .ignoresClose = true});
    // The result tells whether the window is still there after the request. False therefore covers
    // both a window that closed and one that never existed.
    EXPECT_FALSE(RequestWindowClose(willing));
    EXPECT_TRUE(RequestWindowClose(stubborn));
    EXPECT_FALSE(RequestWindowClose(12345)); // no such window: nothing to ask
    EXPECT_EQ(windows.closeRequests, (WindowList{willing, stubborn}));
    ForceQuitWindow(stubborn);
    EXPECT_EQ(windows.endedProcesses, QList<qint64>{9});
    // Empty search texts match any window, so an empty list shows that both windows are gone.
    EXPECT_TRUE(FindWindows("", "", false).isEmpty());
}

} // namespace
} // namespace quarrix
