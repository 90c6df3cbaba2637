// Opening things through the real xdg-open on a desktop of the test's own: when nothing can show
// them, the user is told once which program is missing, and xdg-open's chatter stays off stderr.
#include "core/run_status.h"
#include "platform/xdg_desktop.h"
#include "support/fake_desktop.h"
#include "support/scripted_ports.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace quarrix {
namespace {

// What the process writes to its stderr while it lives.
class CapturedStderr {
public:
    CapturedStderr() {
        EXPECT_TRUE(file_.open());
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }
    QByteArray text() {
        restore();
        QFile read(file_.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

class XdgDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetMissingOpenersSaid();
        runStatus().statusText.clear();
        runStatus().cancelVisible = false;
    }
    void TearDown() override { ForgetMissingOpenersSaid(); }

    // xdg-open's last resort, $BROWSER, as a program that fails noisily.
    void noBrowser() {
        const QString program = desktop.path(QStringLiteral("bin/failing-browser"));
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n"
                   "i=0; while [ $i -lt 15 ]; do echo \"noise line $i\" >&2; i=$((i+1)); done\n"
                   "echo run >>'" +
                   desktop.path(QStringLiteral("browser-runs")).toUtf8() +
                   "'\n"
                   "exit 1\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.set("BROWSER", program.toLocal8Bit());
    }

    // Lets the started xdg-open processes end; bounded.
    void settle(const std::function<bool()>& done) {
        QDeadlineTimer deadline(20000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // A little longer, for a second report that must not come.
        QDeadlineTimer grace(1500);
        while (!grace.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    // How often the failing browser ran.
    int browserRuns() const {
        QFile runs(desktop.path(QStringLiteral("browser-runs")));
        return runs.open(QIODevice::ReadOnly) ? int(runs.readAll().count('\n')) : 0;
    }

    test::FakeDesktop desktop;
    test::ScopedEnv env;
    test::ScriptedMessages messages;
};

TEST_F(XdgDesktopTest, WithoutABrowserABoxSaysSoAndTheChatterStaysOffStderr) {
    noBrowser();
    CapturedStderr captured;
    XdgDesktop xdg;
    const struct {
        QString target;
        const char* said;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:9/site/"), "ブラウザが見つかりません。"},
        {desktop.path(QStringLiteral("program/help.html")), "ブラウザが見つかりません。"},
    };
    QFile(cases[1].target).open(QIODevice::WriteOnly);
    for (const auto& c : cases)
        EXPECT_TRUE(xdg.openUrl(c.target));
    settle([&] { return messages.shown.size() >= 2; });
    const QByteArray errors = captured.text();
    ASSERT_EQ(messages.shown.size(), 2) << errors.constData();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(messages.shown[i].text,
                  QString::fromUtf8(cases[i].said) + QStringLiteral("\n") + cases[i].target);
        EXPECT_EQ(messages.shown[i].buttons, MessageButtons::Ok);
    }
    EXPECT_FALSE(errors.contains("noise")) << errors.constData();
    EXPECT_FALSE(errors.contains("xdg-open")) << errors.constData();
}

// Every download from the window opens its folder: without a file manager that is said once, on
// the status line, and no box holds anything up.
TEST_F(XdgDesktopTest, AMissingFileManagerIsSaidOnceOnTheStatusLine) {
    noBrowser();
    CapturedStderr captured;
    XdgDesktop xdg;
    const QString folder = desktop.path(QStringLiteral("program"));
    EXPECT_TRUE(xdg.openFolder(folder));
    settle([&] { return !runStatus().statusText.isEmpty(); });
    EXPECT_EQ(runStatus().statusText,
              QStringLiteral("ファイルマネージャが見つかりません。 ") + folder);
    EXPECT_EQ(runStatus().statusColour, StatusRed);

    SetStatus(QStringLiteral("ダウンロード完了"), StatusBlue);
    EXPECT_TRUE(xdg.openFolder(folder));
    // xdg-open tries the last resort as often for the second folder as for the first.
    const int runsForOne = browserRuns();
    settle([&] { return browserRuns() >= 2 * runsForOne; });
    ASSERT_EQ(browserRuns(), 2 * runsForOne);
    EXPECT_EQ(runStatus().statusText, QStringLiteral("ダウンロード完了"));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(captured.text().contains("noise"));
}

TEST_F(XdgDesktopTest, AnAddressThatOpensSaysNothing) {
    XdgDesktop xdg;
    EXPECT_TRUE(xdg.openUrl(QStringLiteral("http://127.0.0.1:9/")));
    settle([&] { return !desktop.starts(QStringLiteral("no-default-application")).isEmpty(); });
    EXPECT_EQ(desktop.starts(QStringLiteral("no-default-application")).size(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(runStatus().statusText.isEmpty());
}

} // namespace
} // namespace quarrix
