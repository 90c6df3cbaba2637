// Power requests against a mock of logind on a private bus of the test's own.
#include "platform/logind_power.h"

#include "download/power_action.h"
#include "support/logind_mock.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <gtest/gtest.h>

#include <memory>

namespace quarrix {
namespace {

// Each test has a bus and a mock of its own, so what one test adds to the mock no other sees.
class LogindPowerTest : public ::testing::Test {
protected:
    // The port needs the mock's bus, so the mock starts first. A fatal failure here makes gtest
    // skip the test body but still run TearDown, where power may then be null.
    void SetUp() override {
        mock = std::make_unique<LogindMock>();
        const QString startError = mock->start();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        power = std::make_unique<LogindPower>(mock->bus());
        setPowerPort(power.get());
        env.set("XDG_SESSION_ID", "c7");
        // Reading the call log empties it, so the tests start without what the setup itself
        // caused.
        mock->newCalls();
    }
    void TearDown() override {
        // The port is a raw pointer, so it is withdrawn before power is destroyed; power goes
        // before the mock whose bus it was given.
        setPowerPort(nullptr);
        power.reset();
        mock.reset();
    }

    std::unique_ptr<LogindMock> mock;
    std::unique_ptr<LogindPower> power;
    test::ScopedEnv env;
};

// The calls are the expected log lines in order, method and arguments; an empty list means the
// word must do nothing.
struct WordCase {
    const char* word;
    QStringList calls;
};

TEST_F(LogindPowerTest, EachWordAsksForItsAction) {
    // This logind offers no flags: forced requests are the plain ones without a prompt.
    const WordCase cases[] = {
        {"スタンバイ", {"Suspend False"}},
        {"休止", {"Hibernate False"}},
        {"再起動", {"Reboot False"}},
        {"シャットダウン", {"PowerOff False"}},
        {"ログオフ", {"TerminateSession \"c7\""}},
        {"閉じる", {}},
        {"", {}},
        {"スタンバイ ", {}},
        {"shutdown", {}},
    };
    // Words must match exactly: a trailing blank or the English name causes no call.
    for (const WordCase& c : cases) {
        PowerAction(QString::fromUtf8(c.word));
        EXPECT_EQ(mock->newCalls(), c.calls) << c.word;
    }
}

TEST_F(LogindPowerTest, ForcedRequestsSkipInhibitorsWhereLogindOffersIt) {
    for (const char* method : {"SuspendWithFlags", "HibernateWithFlags", "RebootWithFlags"})
        mock->addMethod(method, "t", "", "");
    // A logind that knows the method but not the flag refuses the flag; the plain call follows.
    mock->addMethod("PowerOffWithFlags", "t", "",
                    "raise dbus.exceptions.DBusException('flags', "
                    "name='org.freedesktop.DBus.Error.InvalidArgs')");
    mock->newCalls();
    const WordCase cases[] = {
        {"スタンバイ", {"SuspendWithFlags 16"}},
        {"休止", {"HibernateWithFlags 16"}},
        {"再起動", {"RebootWithFlags 16"}},
        {"シャットダウン", {"PowerOffWithFlags 16", "PowerOff False"}},
    };
    for (const WordCase& c : cases) {
        PowerAction(QString::fromUtf8(c.word));
        // The refused PowerOffWithFlags is still in the log, ahead of the plain call that replaces
        // it.
        EXPECT_EQ(mock->newCalls(), c.calls) << c.word;
    }
}

TEST_F(LogindPowerTest, UnforcedRequestsMayAskForAuthentication) {
    // The false takes away the force: the plain method is called, with True to allow a prompt.
    PowerAction("休止", false);
    EXPECT_EQ(mock->newCalls(), QStringList{"Hibernate True"});
}

TEST_F(LogindPowerTest, LogOffEndsTheSessionOfThisProcess) {
    // Gives the mock a session c9 beside the c7 in the environment. Ending c9 shows that the
    // answer by process id comes first.
    mock->mockCall("AddSession", {"c9", "seat0", quint32(1000), "someone", true});
    mock->addMethod("GetSessionByPID", "u", "o",
                    "ret = dbus.ObjectPath('/org/freedesktop/login1/session/c9')");
    mock->newCalls();
    PowerAction("ログオフ");
    const QStringList calls = mock->newCalls();
    EXPECT_TRUE(
        calls.contains(QString("GetSessionByPID %1").arg(QCoreApplication::applicationPid())))
        << calls.join(" | ").toStdString();
    EXPECT_EQ(calls.filter("TerminateSession"), QStringList{"TerminateSession \"c9\""});
}

TEST_F(LogindPowerTest, WithoutAKnownSessionLogindChoosesOne) {
    // With neither a session by process id nor the variable, the name auto is sent.
    env.unset("XDG_SESSION_ID");
    PowerAction("ログオフ");
    EXPECT_EQ(mock->newCalls(), QStringList{"TerminateSession \"auto\""});
}

TEST_F(LogindPowerTest, ARefusalIsWrittenToStandardErrorOnly) {
    // Makes Reboot fail with a D-Bus error; the message is then expected to carry both the
    // method's name and the error's name.
    mock->addMethod("Reboot", "b", "",
                    "raise dbus.exceptions.DBusException('held', "
                    "name='org.freedesktop.login1.BlockedByInhibitorLock')");
    testing::internal::CaptureStderr();
    PowerAction("再起動");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("logind refused Reboot: org.freedesktop.login1.BlockedByInhibitorLock"),
              std::string::npos)
        << errors;
}

} // namespace
} // namespace quarrix
