// The X11 and AT-SPI window system against a real program on a display of the test's own, with
// openbox managing the windows and with no window manager at all.
#include "platform/desktop_windows.h"

#include "automation/accessible_text.h"
#include "automation/auto_answer.h"
#include "automation/process_window.h"
#include "automation/window_closing.h"
#include "automation/window_search.h"
#include "automation/window_text.h"
#include "support/scoped_env.h"
#include "support/window_fixture_process.h"
#include "support/x_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace quarrix {
namespace {

using test::eventually;

// Each test runs twice; the parameter tells the session whether a window manager runs on the
// display.
class DesktopWindowsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        session = std::make_unique<test::XSession>(GetParam());
        // Comes before the general check: a machine without a display server skips the test, while
        // another failure to set up the session counts as an error.
        if (session->displayMissing())
            GTEST_SKIP() << session->failure().toStdString();
        ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
        // Made after the session, so that it connects to the session's display.
        windows = std::make_unique<DesktopWindowSystem>();
        setWindowSystemPort(windows.get());
        ASSERT_TRUE(windows->hasDisplay());
    }
    // The port holds a plain pointer, so it is cleared before the members are destroyed. gtest
    // calls this even after a skip or a failed SetUp, when clearing does no harm.
    void TearDown() override { setWindowSystemPort(nullptr); }

    // The fixture's main window, found as the launcher finds a started program's window.
    WindowHandle startFixture(test::WindowFixtureProcess& fixture,
                              const QStringList& options = {}) {
        // Taken before the start, so windows already on the display are not mistaken for the
        // fixture's.
        const WindowList before = FindWindows("", "", false);
        if (!fixture.start(QUARRIX_WINDOW_FIXTURE, options))
            return 0;
        QString error;
        // The search is by process id and title together, and on success the error text has to
        // stay empty.
        const WindowHandle window =
            FindProcessWindowRetry(fixture.pid(), error, before, "", "窓試験");
        EXPECT_EQ(error, "");
        return window;
    }

    // The controls show on the accessibility bus a moment after the window.
    WindowList controlsOf(WindowHandle window) {
        WindowList controls;
        eventually([&] {
            controls = FindChildWindows(window, "", "");
            // The status bar stands last in the expected order of controls, so its arrival is
            // taken as the sign that the others are there.
            return !FindChildWindows(window, "msctls_statusbar32", "").isEmpty();
        });
        return controls;
    }

    std::unique_ptr<test::XSession> session;
    // Declared after the session and therefore destroyed before it, while the display it uses
    // still exists.
    std::unique_ptr<DesktopWindowSystem> windows;
};

TEST_P(DesktopWindowsTest, FindsTheProgramsWindowAndReadsItsControlsInOrder) {
    test::WindowFixtureProcess fixture;
    const WindowHandle window = startFixture(fixture);
    ASSERT_NE(window, 0);
    EXPECT_EQ(WindowTitle(window), "窓試験");
    EXPECT_EQ(WindowClassName(window), "QuarrixWindowFixture");
    EXPECT_EQ(windows->processId(window), fixture.pid());
    EXPECT_TRUE(windows->isVisible(window));
    // Both arguments are parts of the real class name and title, and the class matches without
    // regard to case.
    EXPECT_EQ(FindTopWindow("quarrixwindow", "窓"), window);
    EXPECT_TRUE(windows->activate(window));
    // Activation is a request that the display carries out later, so the result is polled and not
    // read once.
    EXPECT_TRUE(eventually([&] { return windows->foregroundWindow() == window; }));

    QStringList seen;
    for (const WindowHandle control : controlsOf(window)) {
        const QString className = WindowClassName(control);
        // Keeps the four classes of interest, so other elements that the toolkit reports, such as
        // containers, do not disturb the comparison.
        if (className == "Static" || className == "Button" || className == "Edit" ||
            className == "msctls_statusbar32")
            seen << className + ":" + WindowText(control);
    }
    EXPECT_EQ(seen,
              (QStringList{"Static:ラベル0", "Static:ラベル1", "Static:ラベル2", "Static:ラベル3",
                           "Static:ラベル4", "Static:ラベル5", "Button:開始(S)", "Button:停止",
                           "Edit:初期値", "msctls_statusbar32:待機中"}))
        << seen.join(" | ").toStdString();

    // Positions count from 0 within the class, so 5 is the sixth label, the one reading ラベル5.
    const WindowHandle sixth = NthChildWindow(window, "Static", 5);
    EXPECT_EQ(WindowText(sixth), "ラベル5");
    EXPECT_EQ(TopOwnerWindow(sixth), window);
    EXPECT_EQ(StatusBarText(window), "待機中");

    // The centre of the third label serves as a screen point, which ties the reported rectangle to
    // the two lookups by position below. An empty rectangle has no usable centre, hence the stop.
    const QRect third = windows->rectangle(NthChildWindow(window, "Static", 2));
    ASSERT_FALSE(third.isEmpty());
    EXPECT_EQ(TextAtPoint(third.center().x(), third.center().y(), true), "ラベル2");
    EXPECT_EQ(AccessibleNameAt(third.center().x(), third.center().y()), "ラベル2");
    EXPECT_TRUE(AllAccessibleText(sixth).contains(QStringLiteral("ラベル5\x01")));

    SetControlText(NthChildWindow(window, "Edit", 0), "新しい値");
    // The proof comes from the fixture's own record, so the change has to have arrived in the
    // other program and not just read back here.
    EXPECT_TRUE(fixture.waitForRecord("edited 新しい値"));
    ClickButton(NthChildWindow(window, "Button", 1));
    EXPECT_TRUE(fixture.waitForRecord("pressed 停止"));
}

TEST_P(DesktopWindowsTest, AMinimisedWindowCountsAsShown) {
    // A window manager unmaps a minimised window; it is still the program's shown main window.
    test::WindowFixtureProcess fixture;
    // The search inside startFixture has to cope with the minimised state too, or it returns 0 and
    // the test stops at the next line.
    const WindowHandle window = startFixture(fixture, {"--minimized"});
    ASSERT_NE(window, 0);
    EXPECT_TRUE(windows->isVisible(window));
    EXPECT_EQ(FindWindows("", "窓試験", true), WindowList{window});
}

TEST_P(DesktopWindowsTest, TheConfirmRulePressesTheDialogsYesButton) {
    test::WindowFixtureProcess fixture;
    const WindowHandle main = startFixture(fixture, {"--confirm"});
    ASSERT_NE(main, 0);
    ASSERT_TRUE(fixture.waitForRecord("shown 確認"));
    // The fixture's record and the window list reach the test by different ways, so the dialog may
    // be recorded before a search can find it. Without this wait, first() below could be called on
    // an empty list.
    ASSERT_TRUE(eventually([] { return !FindWindows("", "確認", false).isEmpty(); }));
    EXPECT_EQ(windows->owner(FindWindows("", "確認", false).first()), main);
    // The limit is generous at 20 seconds, as the buttons have to show on the accessibility bus
    // before they can be found.
    AutoAnswer("20000", "0", kConfirmAnswerRule, "Y");
    EXPECT_TRUE(fixture.waitForRecord("pressed はい"))
        << fixture.recorded().join('|').toStdString();
    EXPECT_FALSE(fixture.recorded().contains("pressed いいえ"));
}

TEST_P(DesktopWindowsTest, ACloseRequestClosesAndAStubbornProgramIsEnded) {
    test::WindowFixtureProcess willing;
    const WindowHandle first = startFixture(willing);
    ASSERT_NE(first, 0);
    // The result is not checked: a real program closes in its own time, so the window may or may
    // not still be there when the call returns.
    RequestWindowClose(first);
    EXPECT_TRUE(willing.waitForRecord("closed"));
    EXPECT_TRUE(willing.waitForEnd());
    // A window that is gone has an empty class name, which is how its end shows here.
    EXPECT_TRUE(eventually([&] { return WindowClassName(first).isEmpty(); }));

    test::WindowFixtureProcess stubborn;
    const WindowHandle second = startFixture(stubborn, {"--ignore-close"});
    ASSERT_NE(second, 0);
    EXPECT_TRUE(RequestWindowClose(second));
    EXPECT_TRUE(stubborn.waitForRecord("refused close"));
    ForceQuitWindow(second);
    EXPECT_TRUE(stubborn.waitForEnd());
    // QProcess reports CrashExit for a process ended by a signal, which tells the forced end apart
    // from a normal exit. The fixture therefore has no chance to record "closed".
    EXPECT_EQ(stubborn.process().exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(stubborn.recorded().contains("closed"));
}

TEST(DesktopWindowsWithoutDisplayTest, EverySearchIsEmptyAndNothingBreaks) {
    // The two cases are no DISPLAY variable at all and one naming a display that cannot be opened.
    // WAYLAND_DISPLAY is removed in both, so the session the tests run in cannot stand in for it.
    for (const char* display : {"", ":quarrix-no-such-display"}) {
        test::ScopedEnv env;
        env.unset("WAYLAND_DISPLAY");
        if (*display)
            env.set("DISPLAY", display);
        else
            env.unset("DISPLAY");
        // Built after the environment is set and anew in each round, so it meets the display named
        // for that round.
        DesktopWindowSystem windows;
        setWindowSystemPort(&windows);
        EXPECT_FALSE(windows.hasDisplay()) << display;
        EXPECT_TRUE(FindWindows("", "", false).isEmpty());
        EXPECT_EQ(FindProcessWindow(1, {}, "", ""), 0);
        EXPECT_EQ(FindTopWindow("", ""), 0);
        EXPECT_EQ(StatusBarText(0), "");
        EXPECT_EQ(TextAtPoint(10, 10, false), "");
        EXPECT_EQ(AllAccessibleText(1234), "");
        EXPECT_FALSE(FindAnswerTarget("はい *"));
        // The handle 1234 belongs to no window here. Requests, forced ends and lookups on it have
        // to come back empty-handed without a crash.
        EXPECT_FALSE(RequestWindowClose(1234));
        ForceQuitWindow(1234);
        EXPECT_EQ(WindowClassName(1234), "");
        // The window system is local to this round, so the port must let go of it before the round
        // ends.
        setWindowSystemPort(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, DesktopWindowsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithOpenbox" : "WithoutWindowManager";
                         });

} // namespace
} // namespace quarrix
