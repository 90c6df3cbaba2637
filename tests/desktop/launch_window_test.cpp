// The launcher finds the started program's main window on a display of the test's own; a program
// that shows none gets the message after every try; without a display nothing is sought.
#include "desktop/launching.h"

#include "automation/process_window.h"
#include "automation/window_text.h"
#include "core/program_folder.h"
#include "core/run_state.h"
#include "platform/desktop_windows.h"
#include "platform/xdg_desktop.h"
#include "support/scripted_ports.h"
#include "support/window_fixture_process.h"
#include "support/x_session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace quarrix {
namespace {

// Pauses of at most a fifth of a second, counting what was asked for.
class ShortenedYield final : public YieldPort {
public:
    ShortenedYield() { setYieldPort(this); }
    ~ShortenedYield() override { setYieldPort(nullptr); }
    void yield(int sleepMs) override {
        askedMs += sleepMs;
        QThread::msleep(static_cast<unsigned long>(qMin(sleepMs, 200)));
    }
    long long askedMs = 0;
};

class LaunchWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProgramFolderOverride(folder.path());
        installPlatformDesktop();
        // A program that starts, shows nothing and ends, as a launcher handing over would.
        silent = folder.filePath("hand-over");
        QFile script(silent);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nexit 0\n");
        script.close();
        QFile::setPermissions(silent, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
        // A program that runs on and shows nothing; it says its process id.
        quiet = folder.filePath("quiet");
        QFile running(quiet);
        ASSERT_TRUE(running.open(QIODevice::WriteOnly));
        running.write("#!/bin/sh\necho $$ > '" + folder.filePath("quiet.pid").toUtf8() +
                      "'\nexec sleep 600\n");
        running.close();
        QFile::setPermissions(quiet, QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOwner);
    }
    void TearDown() override {
        // Not a child of ours: ended by the id it wrote.
        QFile written(folder.filePath("quiet.pid"));
        if (written.open(QIODevice::ReadOnly)) {
            const qint64 pid = written.readAll().trimmed().toLongLong();
            if (pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        setWindowSystemPort(nullptr);
        setDesktopPort(nullptr);
        QDir::setCurrent(QDir::tempPath());
        SetProgramFolderOverride(QString());
    }

    bool startSession() {
        session = std::make_unique<test::XSession>(true);
        if (!session->failure().isEmpty())
            return false;
        windows = std::make_unique<DesktopWindowSystem>();
        setWindowSystemPort(windows.get());
        return true;
    }

    QTemporaryDir folder;
    QString silent;
    QString quiet;
    test::ScriptedMessages messages;
    std::unique_ptr<test::XSession> session;
    std::unique_ptr<DesktopWindowSystem> windows;
};

TEST_F(LaunchWindowTest, TheStartedProgramsWindowIsTheResult) {
    if (!startSession() && session->displayMissing())
        GTEST_SKIP() << session->failure().toStdString();
    ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
    const QString record = folder.filePath("record.txt");
    const qint32 window =
        LaunchProgram(QUARRIX_WINDOW_FIXTURE, "--record " + record, 1, false, "", "窓試験");
    ASSERT_GT(window, 0);
    EXPECT_EQ(WindowTitle(window), "窓試験");
    const qint64 pid = windows->processId(window);
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    // Not a child of ours: it is ended by the id its window names.
    if (pid > 0)
        ::kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST_F(LaunchWindowTest, AProgramThatEndedWithoutAWindowGetsTheMessageAtOnce) {
    if (!startSession() && session->displayMissing())
        GTEST_SKIP() << session->failure().toStdString();
    ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
    // The pauses between the tries are shortened, not skipped, so the program has time to end;
    // it is gone within the first round of tries, not after the hundred rounds of the search.
    ShortenedYield yields;
    EXPECT_EQ(LaunchProgram(silent, "", 1, false, "", ""), -1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text, kWindowNotFoundText);
    EXPECT_LE(yields.askedMs, 2 * (10 * 1000 + 100));
}

TEST_F(LaunchWindowTest, AProgramThatRunsWithoutAWindowGetsTheMessageAfterEveryTry) {
    if (!startSession() && session->displayMissing())
        GTEST_SKIP() << session->failure().toStdString();
    ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
    test::CountingYield yields;
    EXPECT_EQ(LaunchProgram(quiet, "", 1, false, "", ""), -1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text, kWindowNotFoundText);
    // A hundred rounds of ten tries a second apart, a tenth of a second between the rounds.
    EXPECT_EQ(yields.totalSleepMs, 100 * (10 * 1000 + 100));
}

TEST_F(LaunchWindowTest, CancelEndsTheSearchWithoutAMessage) {
    if (!startSession() && session->displayMissing())
        GTEST_SKIP() << session->failure().toStdString();
    ASSERT_TRUE(session->failure().isEmpty()) << session->failure().toStdString();
    test::CountingYield yields;
    yields.onYield = [](int count) {
        if (count == 30)
            runState().CancelRequested = true;
    };
    EXPECT_EQ(LaunchProgram(quiet, "", 1, false, "", ""), 0);
    runState().CancelRequested = false;
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_LE(yields.count, 32);
}

TEST_F(LaunchWindowTest, WithoutADisplayNoWindowIsSought) {
    test::CountingYield yields;
    EXPECT_EQ(LaunchProgram(silent, "", 1, false, "", ""), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(yields.totalSleepMs, 0);
}

} // namespace
} // namespace quarrix
