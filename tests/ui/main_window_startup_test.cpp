/*
 * Feeds command lines to Form_Load and checks what the window becomes: idle, reporting a startup
 * error, counting down, or running a download unattended. A countdown is stepped by calling
 * Timer_AutoStart_Timer by hand, with the fixed clock moved in between, and the download is a
 * lambda put into the window's commands before the tick that starts it. Results are read from the
 * window title, the scripted messages, the process-wide run state and auto-run request, and the
 * files in the program folder. Closing is tried with a run in progress, with unsaved changes and
 * with a countdown pending.
 */
#include "main_window_fixture.h"

#include "core/run_status.h"
#include "sitelist/window_caption.h"
#include "ui/tray_icon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace quarrix::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class StartupTest : public MainWindowTest {
protected:
    // The base goes first because it makes the temporary folder the program folder. The list is
    // only written to disk here; a test loads it by naming it with -f.
    void SetUp() override {
        MainWindowTest::SetUp();
        twoRowList();
    }
    // A missing or unreadable file gives an empty string, so a check on how the settings begin
    // fails instead of stopping the test.
    QString confText() const {
        QFile file(folder.filePath(u"Conf.txt"_s));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    // Ten in the morning puts 23:59 still ahead and 9:00 already behind. As a member it exists
    // before SetUp builds the window.
    FixedClock clock{QDateTime(QDate(2026, 12, 18), QTime(10, 0, 0))};
};

TEST_F(StartupTest, WithoutArgumentsTheWindowIsReadyAndIdle) {
    window->Form_Load(QString());
    EXPECT_EQ(window->windowTitle(), ProgramTitle());
    EXPECT_FALSE(window->countdownRunning());
    EXPECT_EQ(model.urlList.rowCount(), 0);
    EXPECT_TRUE(model.urlList.controls.Opt.isSelected(0));
    EXPECT_FALSE(named(u"cmdDebug"_s)->isVisibleTo(window.get()));
    EXPECT_TRUE(messages.shown.isEmpty());
    // The presets fill the pattern combos, and reglist.txt is written for the user to extend.
    EXPECT_GT(named<QComboBox>(u"cmbFilePattern"_s)->count(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"reglist.txt"_s)));
    EXPECT_FALSE(named<QLabel>(u"lblTime"_s)->text().isEmpty());
}

TEST_F(StartupTest, AListFileNamesTheWindowAndDebugShowsItsButton) {
    window->Form_Load(u"-f list.dat -debug"_s);
    EXPECT_EQ(window->windowTitle(), ProgramTitle() + u"　-　list.dat"_s);
    // A bare file name is resolved against the program folder, not the working directory of the
    // test.
    EXPECT_EQ(model.urlList.UrlListPath(), folder.filePath(u"list.dat"_s));
    EXPECT_EQ(named<QTreeView>(u"lstTargetUrl"_s)->model()->rowCount(), 2);
    EXPECT_TRUE(named(u"cmdDebug"_s)->isVisibleTo(window.get()));
    EXPECT_FALSE(window->countdownRunning());
}

// One command line and the text it must be answered with. The temporary folder has a new path for
// each test, so the message holds the mark <program folder>, replaced when the texts are compared.
struct StartupError {
    const char* line;
    const char* message;
};

// The case as the name of its test.
void PrintTo(const StartupError& c, std::ostream* out) {
    *out << c.line;
}

class StartupErrors : public StartupTest, public ::testing::WithParamInterface<StartupError> {};

TEST_P(StartupErrors, ShowTheirMessageAndStartNoRun) {
    window->Form_Load(QString::fromUtf8(GetParam().line));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              QString::fromUtf8(GetParam().message).replace(u"<program folder>"_s, folder.path()));
    EXPECT_EQ(messages.shown[0].title, u"エラー発生"_s);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(window->countdownRunning());
    // A failed start also takes back the request that -a made; otherwise the window would stay in
    // automatic mode with nothing to run.
    EXPECT_EQ(autoRunRequest().AutoMode, 0);
    // The window still opens for interactive use.
    EXPECT_TRUE(window->windowTitle().startsWith(ProgramTitle()));
}

// The first two lines lack -f, the second in spite of a good time. The third has a good list but
// an hour past the end of the day, and the fourth shows that -a may stand before -f and that the
// list is read at startup.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartupErrors,
    ::testing::Values(StartupError{"-a", "実行するファイルが指定されていない、もしくは不正です！"},
                      StartupError{"-q s -a 11:34",
                                   "実行するファイルが指定されていない、もしくは不正です！"},
                      StartupError{"-f list.dat -a 25:00",
                                   "time の指定が不正です。\n\n25:00 → 11:34 の形式（時：分）"},
                      StartupError{"-a -f missing.dat",
                                   "ＵＲＬリスト読み込みエラー\n\n<program folder>/missing.dat"}));

TEST_F(StartupTest, ASettingsFileWithABadWindowKeyIsAStartupError) {
    QFile conf(folder.filePath(u"Conf.txt"_s));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("form left = left\r\n");
    // Closing flushes the text to disk before Form_Load reads the file.
    conf.close();
    window->Form_Load(u"-f list.dat -a"_s);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, u"エラー発生"_s);
    EXPECT_FALSE(messages.shown[0].text.isEmpty());
    EXPECT_FALSE(window->countdownRunning());
}

TEST_F(StartupTest, AnUnreadablePresetFileIsAStartupErrorAndStartsNoRun) {
    // A folder in the file's place can be neither read nor replaced.
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"reglist.txt"_s));
    window->Form_Load(u"-f list.dat -a"_s);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].title, u"エラー発生"_s);
    EXPECT_EQ(messages.shown[0].text, u"75 パス/ファイル アクセス エラーです。"_s);
    EXPECT_FALSE(window->countdownRunning());
    // The combo still gets its presets when the file fails, so the window stays usable by hand.
    EXPECT_GT(named<QComboBox>(u"cmbFilePattern"_s)->count(), 1);
}

TEST_F(StartupTest, CountdownShowsWhatRemainsAndStopsOnCancel) {
    showWindow();
    window->Form_Load(u"-f list.dat -a 23:59 -q s"_s);
    ASSERT_TRUE(window->countdownRunning());
    // The argument of -q is turned into the action's full caption when the line is read, long
    // before the run.
    EXPECT_EQ(autoRunRequest().CompletionAction, u"シャットダウン"_s);
    window->Timer_AutoStart_Timer();
    // From 10:00:00 to 23:59:00 is 13 hours and 59 minutes.
    EXPECT_EQ(window->windowTitle(), u"13:59:00 - 開始までの時間"_s);
    clock.set(QDateTime(QDate(2026, 12, 18), QTime(23, 30, 5)));
    window->Timer_AutoStart_Timer();
    // From 23:30:05 to 23:59:00 is 28 minutes and 55 seconds; with no full hour left the hours are
    // dropped.
    EXPECT_EQ(window->windowTitle(), u"28:55 - 開始までの時間"_s);

    // Cancelling only raises a flag, and the next tick acts on it. That tick also lowers the flag
    // and clears the mode and the completion action, so nothing of this countdown carries over to
    // a later run.
    runState().CancelRequested = true;
    window->Timer_AutoStart_Timer();
    EXPECT_FALSE(window->countdownRunning());
    EXPECT_EQ(window->windowTitle(), ProgramTitle());
    EXPECT_FALSE(runState().CancelRequested);
    EXPECT_EQ(autoRunRequest().AutoMode, 0);
    EXPECT_EQ(autoRunRequest().CompletionAction, QString());
}

// What the window looked like while the download was under way. It is recorded inside the command
// because the title and the standby box change back before the tick returns.
struct RunSeen {
    QString title;
    bool standbyShown = false;
    int runs = 0;
};

TEST_F(StartupTest, UnattendedRunStartsAtOnceAndClosesWhenAskedTo) {
    RunSeen seen;
    window->commands().RunBulkDownload = [&](MainWindowModel&) {
        ++seen.runs;
        seen.title = window->windowTitle();
        seen.standbyShown = model.ChkStandby.visible();
    };
    showWindow();
    window->Form_Load(u"-f list.dat -a -q"_s);
    // Even without a time Form_Load only arms the countdown; the run belongs to the tick that
    // follows.
    ASSERT_TRUE(window->countdownRunning());
    window->Timer_AutoStart_Timer();
    EXPECT_EQ(seen.runs, 1);
    EXPECT_EQ(seen.title, u"ダウンロード実行中"_s);
    EXPECT_TRUE(seen.standbyShown);
    EXPECT_FALSE(window->countdownRunning());
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(programEnds, 1);
    // Closing after the run goes through the normal path, which writes the window's rectangle to
    // the settings file.
    EXPECT_TRUE(confText().startsWith(u"form left = "_s));
    EXPECT_FALSE(model.ChkStandby.visible());
    EXPECT_EQ(autoRunRequest().AutoMode, 0);
}

TEST_F(StartupTest, UnattendedRunWithoutATimeStartsAtTheFirstTurnOfEventsNotAfterATick) {
    int runs = 0;
    window->commands().RunBulkDownload = [&](MainWindowModel&) { ++runs; };
    showWindow();
    window->Form_Load(u"-f list.dat -a"_s);
    EXPECT_EQ(runs, 0); // not before the event loop turns
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(window->countdownRunning());
    // The countdown's own tick finds no countdown left: no second run.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(StartupTest, ACountdownToATimeWaitsForItsTicks) {
    int runs = 0;
    window->commands().RunBulkDownload = [&](MainWindowModel&) { ++runs; };
    showWindow();
    // One minute before now is the furthest time of day from now: it waits almost a day.
    const QString time = QTime::currentTime().addSecs(-60).toString(u"hh:mm"_s);
    window->Form_Load(u"-f list.dat -a "_s + time);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(window->countdownRunning());
}

TEST_F(StartupTest, UnattendedRunWithoutQuitLeavesTheWindowOpen) {
    int runs = 0;
    bool cancelShownBeforeTheFirstRow = false;
    window->commands().RunBulkDownload = [&](MainWindowModel&) {
        ++runs;
        cancelShownBeforeTheFirstRow = named<QPushButton>(u"cmdCancel"_s)->isVisible();
        // Cancels from inside the run, as a click would while a row is being listed, so the run
        // comes back with the request set.
        cmdCancel_Click();
    };
    showWindow();
    // A time already past today starts at once.
    window->Form_Load(u"-q s -f list.dat -a 9:00"_s);
    window->Timer_AutoStart_Timer();
    EXPECT_EQ(runs, 1);
    // Here -q names an action, and unlike the bare -q it does not close the window.
    EXPECT_FALSE(window->closed());
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(window->windowTitle(), ProgramTitle());
    EXPECT_FALSE(named<QCheckBox>(u"ChkStandby"_s)->isVisible());
    // The first row can be cancelled while it is listed; a cancelled run leaves no Cancel button
    // saying it is still cancelling.
    EXPECT_TRUE(cancelShownBeforeTheFirstRow);
    const QPushButton* cancel = named<QPushButton>(u"cmdCancel"_s);
    EXPECT_FALSE(cancel->isVisible());
    EXPECT_EQ(cancel->text(), u"キャンセル"_s);
}

TEST_F(StartupTest, TrayRunHidesTheWindowUntilTheRunIsOver) {
    bool hiddenDuringRun = false;
    window->commands().RunBulkDownload = [&](MainWindowModel&) {
        hiddenDuringRun = !window->isVisible();
    };
    showWindow();
    window->Form_Load(u"-f list.dat -a 23:59 -tasktray"_s);
    EXPECT_TRUE(window->trayIcon().exists());
    EXPECT_FALSE(window->isVisible());
    window->Timer_AutoStart_Timer();
    // With the window hidden the tray tip carries the countdown text that the title would show.
    EXPECT_EQ(window->trayIcon().tip(), u"13:59:00 - 開始までの時間"_s);
    // Exactly the start time: nothing remaining counts as due, so this tick runs the download.
    clock.set(QDateTime(QDate(2026, 12, 18), QTime(23, 59, 0)));
    window->Timer_AutoStart_Timer();
    EXPECT_TRUE(hiddenDuringRun);
    EXPECT_FALSE(window->trayIcon().exists());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
}

TEST(TrayTip, KeepsToSixtyThreeBytesOfTheFileCodePage) {
    EXPECT_EQ(TrayTipText(u"13:59:00 - 開始までの時間"_s), u"13:59:00 - 開始までの時間"_s);
    const QString wide = QString(40, QChar(0x3042)); // two bytes each
    // At two bytes each, 31 characters take 62 bytes and a 32nd would need 64, so the odd byte
    // stays unused rather than splitting a character.
    EXPECT_EQ(TrayTipText(wide), QString(31, QChar(0x3042)));
    // The single byte of x and 62 bytes of wide characters fill the 63 exactly.
    EXPECT_EQ(TrayTipText(u"x"_s + wide), u"x"_s + QString(31, QChar(0x3042)));
}

TEST_F(StartupTest, ClosingDuringARunWaitsForItToUnwind) {
    // Both flags start at the value that fails the test, so a download command that is never
    // called cannot pass.
    bool closedInside = true;
    bool cancelSeen = false;
    window->commands().RunBulkDownload = [&](MainWindowModel&) {
        window->close();
        closedInside = window->closed();
        cancelSeen = runState().CancelRequested;
        // The settings are written by the real closing, which comes after the run has returned.
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"Conf.txt"_s)));
    };
    showWindow();
    window->Form_Load(u"-f list.dat -a"_s);
    window->Timer_AutoStart_Timer();
    EXPECT_FALSE(closedInside);
    EXPECT_TRUE(cancelSeen);
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(programEnds, 1);
    EXPECT_TRUE(QFileInfo::exists(folder.filePath(u"Conf.txt"_s)));
}

// An answer to the save question, whether the window then closes, and whether the edit reaches the
// list file.
struct CloseCase {
    MessageAnswer answer;
    bool closes;
    bool saves;
};

// The case as the name of its test.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << (c.answer == MessageAnswer::Yes  ? "Yes"
             : c.answer == MessageAnswer::No ? "No"
                                             : "Cancel");
}

class ClosingWithChanges : public StartupTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingWithChanges, AskAboutTheUnsavedList) {
    showWindow();
    window->Form_Load(u"-f list.dat"_s);
    // The edit fields write into the current row, so a row has to be current before its
    // description is changed.
    model.urlList.setCurrentIndex(0);
    model.urlList.controls.txtDescription.setText(u"changed"_s);
    ASSERT_TRUE(model.urlList.isDirty());
    messages.answers = {GetParam().answer};
    window->close();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, u"ＵＲＬリストが変更されています。\n保存しますか？"_s);
    EXPECT_EQ(messages.shown[0].title, u"未保存"_s);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::YesNoCancel);
    EXPECT_EQ(window->closed(), GetParam().closes);
    EXPECT_EQ(programEnds, GetParam().closes ? 1 : 0);
    // Closing raises the cancel request even with no run in progress; a refused close must leave
    // it down.
    EXPECT_EQ(runState().CancelRequested, GetParam().closes);
    // Read back from disk, since the model holds the changed text whatever the answer was.
    QFile list(folder.filePath(u"list.dat"_s));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(list.readAll().contains("1 description = changed"), GetParam().saves);
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingWithChanges,
                         ::testing::Values(CloseCase{MessageAnswer::Yes, true, true},
                                           CloseCase{MessageAnswer::No, true, false},
                                           CloseCase{MessageAnswer::Cancel, false, false}));

TEST_F(StartupTest, CancelledClosingKeepsTheCountdown) {
    showWindow();
    window->Form_Load(u"-f list.dat -a 23:59"_s);
    model.urlList.setCurrentIndex(0);
    model.urlList.controls.txtDescription.setText(u"changed"_s);
    messages.answers = {MessageAnswer::Cancel};
    window->close();
    // The save question comes before the countdown is stopped, so backing out of it costs nothing.
    EXPECT_TRUE(window->countdownRunning());
    EXPECT_FALSE(window->closed());
}

TEST_F(StartupTest, SettingsKeepTheNormalRectangleOfAMaximisedWindow) {
    QFile conf(folder.filePath(u"Conf.txt"_s));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("form left = 40\r\nform top = 30\r\nform right = 840\r\nform bottom = 680\r\n");
    conf.close();
    window->Form_Load(QString());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The stored right and bottom lie one past the last pixel: 840 - 40 gives the width 800 and
    // 680 - 30 the height 650.
    EXPECT_EQ(window->normalGeometry(), QRect(40, 30, 800, 650));
    window->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(window->normalGeometry(), QRect(40, 30, 800, 650));
    window->close();
    ASSERT_TRUE(window->closed());
    // The four values come back as they were read, not as the maximised size, so the next start
    // can open at the normal size.
    EXPECT_TRUE(confText().startsWith(
        u"form left = 40\r\nform top = 30\r\nform right = 840\r\nform bottom = 680\r\n"_s));
}

} // namespace
} // namespace quarrix::test
