// The tray icon's menu, and a tray run on a desktop without a notification area.
#include "main_window_fixture.h"

#include "ui/tray_icon.h"

#include <QMenu>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

// A name that matches no action records a non-fatal test failure with that name and returns null.
QAction* entry(QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    ADD_FAILURE() << printable(name);
    return nullptr;
}

class TrayIconTest : public MainWindowTest {
protected:
    // Fixes the current time at 10:00:00, so a start time of 23:59 lies 13:59:00 ahead, the
    // countdown expected in the tip below.
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0))};
    QMenu* menu() { return window->trayIcon().menu(); }

    // What the menu offers as it opens.
    QList<bool> enabledOnOpening() {
        // Emitted by hand, so handlers that update the actions run without a popup on screen.
        Q_EMIT menu()->aboutToShow();
        QList<bool> enabled;
        for (QAction* action : menu()->actions()) {
            // Separators are left out, so the list holds three values: show, cancel, close.
            if (!action->isSeparator())
                enabled << action->isEnabled();
        }
        return enabled;
    }
};

TEST_F(TrayIconTest, TheMenuRestoresCancelsAndCloses) {
    QStringList captions;
    for (QAction* action : menu()->actions())
        captions << (action->isSeparator() ? u"-"_s : action->text());
    EXPECT_EQ(captions, (QStringList{u"ウィンドウを表示"_s, u"キャンセル"_s, u"-"_s, u"閉じる"_s}));

    // Cancel only while a run shows its Cancel button.
    EXPECT_EQ(enabledOnOpening(), (QList<bool>{true, false, true}));
    RunStatus& status = runStatus();
    status.cancelVisible = true;
    status.notify();
    EXPECT_EQ(enabledOnOpening(), (QList<bool>{true, true, true}));
    // Qt ignores trigger() on an explicitly disabled action, so this relies on the opening just
    // above having enabled Cancel.
    entry(menu(), u"mnuTray_Cancel"_s)->trigger();
    EXPECT_TRUE(runState().CancelRequested);
    EXPECT_EQ(runStatus().cancelCaption, u"キャンセル処理中"_s);

    // Adding the icon hides the window, which gives the show entry something to undo: it removes
    // the icon and brings the window back.
    window->trayIcon().add();
    EXPECT_FALSE(window->isVisible());
    entry(menu(), u"mnuTray_Show"_s)->trigger();
    EXPECT_FALSE(window->trayIcon().exists());
    EXPECT_TRUE(window->isVisible());

    entry(menu(), u"mnuTray_Close"_s)->trigger();
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(programEnds, 1);
}

TEST_F(TrayIconTest, WithoutANotificationAreaTheWindowStaysMinimised) {
    // As on a desktop with a display but no tray (GNOME without an extension).
    window->trayIcon().setWithoutTray(TrayIcon::WithoutTray::Minimise);
    twoRowList();
    showWindow();
    window->Form_Load(u"-f list.dat -a 23:59 -tasktray"_s);
    EXPECT_TRUE(window->trayIcon().exists());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    // Called directly, so the tip is checked without waiting for a real timer tick.
    window->Timer_AutoStart_Timer();
    EXPECT_EQ(window->trayIcon().tip(), u"13:59:00 - 開始までの時間"_s);

    // Removing the icon also ends the minimised state.
    window->trayIcon().remove();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

} // namespace
} // namespace quarrix::test
