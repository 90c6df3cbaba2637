// The search rules over described windows: filters, the shortest title first, sizes and
// visibility, process windows and the status bar.
#include "automation/fake_window_system.h"
#include "automation/process_window.h"
#include "automation/window_search.h"
#include "automation/window_text.h"
#include "core/run_state.h"
#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

const QRect kBox(10, 10, 200, 100);

TEST(FindWindowsTest, TheShortestMatchingTitleComesFirstWhateverTheOrder) {
    // The shortest title stands second, first and last in turn, so neither keeping the order nor
    // reversing it would pass all three.
    const QList<QStringList> orders{{"削除の確認", "確認", "確認の確認"},
                                    {"確認", "削除の確認", "確認の確認"},
                                    {"確認の確認", "削除の確認", "確認"}};
    for (const QStringList& titles : orders) {
        FakeWindowSystem windows;
        QList<WindowHandle> added;
        for (const QString& title : titles)
            added.append(windows.addWindow({.className = "Dialog", .text = title, .rect = kBox}));
        const WindowList found = FindWindows("", "確認", true);
        ASSERT_EQ(found.size(), 3) << titles.join(',').toStdString();
        EXPECT_EQ(WindowTitle(found.first()), "確認") << titles.join(',').toStdString();
        // Without a title filter the enumeration order stays.
        EXPECT_EQ(FindWindows("", "", true), added);
    }
}

TEST(FindWindowsTest, FiltersBySizeVisibilityClassAndTitle) {
    FakeWindowSystem windows;
    // Has the wanted class and title, so its zero width alone keeps it out of FindWindows. The
    // next window does the same for zero height.
    const WindowHandle zero =
        windows.addWindow({.className = "Tool", .text = "確認", .rect = QRect(0, 0, 0, 50)});
    const WindowHandle flat =
        windows.addWindow({.className = "Tool", .text = "確認", .rect = QRect(0, 0, 50, 0)});
    const WindowHandle hidden =
        windows.addWindow({.className = "Tool", .text = "確認", .rect = kBox, .visible = false});
    // Class in another case, and a title that only contains the wanted text: both still match.
    const WindowHandle shown =
        windows.addWindow({.className = "TOOL", .text = "再確認", .rect = kBox});
    // Shows that FindWindows compares the whole class name, as "tool" does not take "Toolbar".
    // FindTopWindow does accept a part, so "bar" finds it further down.
    const WindowHandle other =
        windows.addWindow({.className = "Toolbar", .text = "確認", .rect = kBox});

    EXPECT_EQ(FindWindows("tool", "確認", true), WindowList{shown});
    // With false hidden windows count as well, but the two without an area stay out.
    EXPECT_EQ(FindWindows("tool", "確認", false), (WindowList{hidden, shown}));
    EXPECT_EQ(FindWindows("", "", false), (WindowList{hidden, shown, other}));
    EXPECT_FALSE(FindWindows("", "", false).contains(zero));
    EXPECT_FALSE(FindWindows("", "", false).contains(flat));
    // The top window search takes class and title parts, visible windows only, sizes aside.
    EXPECT_EQ(FindTopWindow("tool", "確認"), zero);
    EXPECT_EQ(FindTopWindow("bar", ""), other);
    EXPECT_EQ(FindTopWindow("nothing", ""), 0);
}

TEST(FindChildWindowsTest, ControlsAtAnyDepthInOrderAndTheNthOfAClass) {
    FakeWindowSystem windows;
    const WindowHandle main = windows.addWindow({.className = "Main", .text = "t", .rect = kBox});
    const WindowHandle panel = windows.addControl(main, {.className = "Panel", .rect = kBox});
    const WindowHandle first =
        windows.addControl(panel, {.className = "Static", .text = "a", .rect = kBox});
    // Neither text nor size. It is missing from the list expected below and takes no position
    // among the statics, so position 1 is the next one.
    windows.addControl(panel, {.className = "Static", .text = "", .rect = QRect()});
    // Hidden and with its class in lower case, yet it counts: the child search does not ask for
    // visibility, and the class comparison ignores case.
    const WindowHandle second = windows.addControl(
        main, {.className = "static", .text = "b", .rect = kBox, .visible = false});
    const WindowHandle button =
        windows.addControl(main, {.className = "Button", .text = "OK", .rect = kBox});

    // A control's own children come directly after it, before its next sibling: the panel, the
    // label inside it, then the rest of the main window.
    EXPECT_EQ(FindChildWindows(main, "", ""), (WindowList{panel, first, second, button}));
    EXPECT_EQ(NthChildWindow(main, "Static", 0), first);
    EXPECT_EQ(NthChildWindow(main, "Static", 1), second);
    // A position past the last match gives 0 and not the last control.
    EXPECT_EQ(NthChildWindow(main, "Static", 2), 0);
    EXPECT_EQ(TopOwnerWindow(first), main);
    // A top window is its own top owner, so callers can pass either kind of handle.
    EXPECT_EQ(TopOwnerWindow(main), main);
}

TEST(StatusBarTextTest, TheOneStatusBarOfTheWindowElseOfTheForegroundWindow) {
    FakeWindowSystem windows;
    const WindowHandle player =
        windows.addWindow({.className = "Player", .text = "p", .rect = kBox});
    const WindowHandle other = windows.addWindow({.className = "Other", .text = "o", .rect = kBox});
    windows.addControl(other, {.className = "msctls_statusbar32", .text = "再生中", .rect = kBox});
    windows.setForeground(other);
    // The player has no status bar yet, so the text comes from the window in front.
    EXPECT_EQ(StatusBarText(player), "再生中");
    windows.addControl(player, {.className = "msctls_statusbar32", .text = "完了", .rect = kBox});
    EXPECT_EQ(StatusBarText(player), "完了");
    windows.addControl(player, {.className = "msctls_statusbar32", .text = "二つ目", .rect = kBox});
    // Two status bars are as useless as none, since nothing says which one is meant, so the
    // foreground window is asked again.
    EXPECT_EQ(StatusBarText(player), "再生中");
    windows.setForeground(player);
    // Now the window in front is the player itself with its two bars, so the fallback finds no
    // single bar either and the text is empty.
    EXPECT_EQ(StatusBarText(player), "");
}

TEST(WindowTextTest, TextsAreCutAtTheirBufferAndAtANul) {
    FakeWindowSystem windows;
    const WindowHandle w = windows.addWindow(
        {.className = QString(200, 'c'), .text = QString(5000, 'x'), .rect = kBox});
    // 127 characters are a buffer of 128 less its closing NUL, and 4095 follow from 4096 in the
    // same way. Title and text read the same 5000 characters and differ only in this limit.
    EXPECT_EQ(WindowClassName(w).size(), 127);
    EXPECT_EQ(WindowTitle(w).size(), 127);
    EXPECT_EQ(WindowText(w).size(), 4095);
    // The NUL is added as a QChar, which keeps it inside the string. The reader has to stop there
    // although the string goes on.
    windows.window(w).text = QStringLiteral("前") + QChar(0) + QStringLiteral("後");
    EXPECT_EQ(WindowText(w), "前");
    windows.remove(w);
    EXPECT_EQ(WindowClassName(w), "");
}

class ProcessWindowTest : public ::testing::Test {
protected:
    FakeWindowSystem windows;
    test::CountingYield yields;
    const qint64 pid = 4242;
};

TEST_F(ProcessWindowTest, OnlyOneQualifyingWindowOfTheProcessIsTheAnswer) {
    const WindowHandle old =
        windows.addWindow({.className = "App", .text = "前の窓", .processId = pid, .rect = kBox});
    // Taken while only the old window exists, so it excludes exactly that one.
    const WindowList excluded = FindWindows("", "", false);
    // From here each window fails one rule: an empty title, not visible, two input-method classes,
    // and a process id one higher. Only the last window added passes them all.
    windows.addWindow({.className = "App", .text = "", .processId = pid, .rect = kBox});
    windows.addWindow(
        {.className = "App", .text = "隠れ", .processId = pid, .rect = kBox, .visible = false});
    windows.addWindow({.className = "ATOK31", .text = "入力", .processId = pid, .rect = kBox});
    windows.addWindow({.className = "MSIME", .text = "入力", .processId = pid, .rect = kBox});
    windows.addWindow({.className = "App", .text = "他人", .processId = pid + 1, .rect = kBox});
    const WindowHandle fresh =
        windows.addWindow({.className = "App", .text = "新しい窓", .processId = pid, .rect = kBox});

    EXPECT_EQ(FindProcessWindow(pid, excluded, "", ""), fresh);
    EXPECT_EQ(FindProcessWindow(pid, excluded, "app", "新しい"), fresh);
    EXPECT_EQ(FindProcessWindow(pid, excluded, "Other", ""), 0);
    // Without an excluded list the earlier window and the input-method windows count too.
    EXPECT_EQ(FindProcessWindow(pid, {}, "", "前の"), old);
    // Old and fresh both qualify now, and with more than one candidate the answer is 0, not the
    // first of them.
    EXPECT_EQ(FindProcessWindow(pid, {}, "", ""), 0);
    // Two qualifying windows: no answer.
    windows.addWindow({.className = "App", .text = "二つ目", .processId = pid, .rect = kBox});
    EXPECT_EQ(FindProcessWindow(pid, excluded, "", ""), 0);
}

TEST_F(ProcessWindowTest, RetriesUntilTheWindowAppears) {
    WindowHandle fresh = 0;
    yields.onYield = [&](int count) {
        // The window appears during the sixth yield. The total of 3000 ms checked below makes that
        // 500 ms of sleep for each yield on average.
        if (count == 6)
            fresh = windows.addWindow(
                {.className = "App", .text = "遅い窓", .processId = pid, .rect = kBox});
    };
    // Preset so that the test can tell untouched from cleared: a successful search leaves the
    // caller's text as it was.
    QString error = "前の文";
    EXPECT_EQ(FindProcessWindowRetry(pid, error, {}, "", ""), fresh);
    // Without this the comparison above would also pass if the window had not been added and both
    // sides were 0.
    EXPECT_NE(fresh, 0);
    EXPECT_EQ(error, "前の文");
    EXPECT_EQ(yields.totalSleepMs, 3000);
}

TEST_F(ProcessWindowTest, TenFruitlessTriesGiveTheErrorText) {
    QString error;
    EXPECT_EQ(FindProcessWindowRetry(pid, error, {}, "", ""), 0);
    EXPECT_EQ(error, "ウィンドウハンドルの特定に失敗\r\n再度、行って見て下さい。");
    // Ten tries in 10000 ms come to one second for each try.
    EXPECT_EQ(yields.totalSleepMs, 10000);
}

TEST_F(ProcessWindowTest, CancelStopsTheTriesWithoutAnErrorText) {
    yields.onYield = [](int count) {
        // Set at the fourth yield, which ends the wait after 2000 ms instead of the full 10000.
        if (count == 4)
            runState().CancelRequested = true;
    };
    QString error;
    EXPECT_EQ(FindProcessWindowRetry(pid, error, {}, "", ""), 0);
    // Cleared before the checks, as the flag outlives this fixture and would stop the waits of
    // later tests.
    runState().CancelRequested = false;
    // A cancel gives the same 0 as a failed search, so the empty text is what tells a caller that
    // it was not a failure.
    EXPECT_EQ(error, "");
    EXPECT_EQ(yields.totalSleepMs, 2000);
}

} // namespace
} // namespace quarrix
