// Power requests against a mock of logind on a private bus of the test's own.
#include "platform/logind_power.h"

#include "download/power_action.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

namespace quarrix {
namespace {

const QString kLogind = "org.freedesktop.login1";
const QString kLogindPath = "/org/freedesktop/login1";

// dbus-daemon on a socket of its own, and python-dbusmock's logind on it, logging every call.
class LogindMock {
public:
    LogindMock() : dir_(QDir::tempPath() + "/quarrix-bus-XXXXXX") {}

    ~LogindMock() {
        QDBusConnection::disconnectFromBus(kConnection);
        if (mock_.state() != QProcess::NotRunning) {
            mock_.kill();
            mock_.waitForFinished();
        }
        if (daemonPid_ > 0)
            ::kill(pid_t(daemonPid_), SIGTERM);
    }

    // Empty when all went well, else what failed.
    QString start() {
        address_ = "unix:path=" + dir_.filePath("bus");
        QProcess daemon;
        daemon.setStandardOutputFile(dir_.filePath("daemon.pid"));
        daemon.start("dbus-daemon",
                     {"--session", "--address=" + address_, "--fork", "--print-pid"});
        if (!daemon.waitForFinished(30000) || daemon.exitCode() != 0)
            return "dbus-daemon did not start";
        QFile pidFile(dir_.filePath("daemon.pid"));
        if (pidFile.open(QIODevice::ReadOnly))
            daemonPid_ = pidFile.readAll().trimmed().toLongLong();
        if (daemonPid_ <= 0)
            return "dbus-daemon told no process id";

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", address_);
        mock_.setProcessEnvironment(environment);
        mock_.setStandardOutputFile(dir_.filePath("mock.out"));
        mock_.setStandardErrorFile(dir_.filePath("mock.err"));
        mock_.start("/usr/bin/python3",
                    {"-m", "dbusmock", "--system", "--template", "logind", "-l", logPath()});
        if (!mock_.waitForStarted())
            return "python3 -m dbusmock did not start";

        bus_ =
            std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, kConnection));
        // The mock takes its name after a moment; bounded, as every wait here.
        for (int round = 0; round < 1500; ++round) {
            if (bus_->isConnected() && bus_->interface()->isServiceRegistered(kLogind))
                return QString();
            if (mock_.state() == QProcess::NotRunning)
                break;
            QThread::msleep(20);
        }
        return "the logind mock did not appear on the bus";
    }

    QDBusConnection& bus() { return *bus_; }
    QString logPath() const { return dir_.filePath("calls.log"); }

    // Adds or replaces a method of the manager object.
    void addMethod(const QString& name, const QString& inSignature, const QString& outSignature,
                   const QString& code) {
        mockCall("AddMethod",
                 {"org.freedesktop.login1.Manager", name, inSignature, outSignature, code});
    }

    void mockCall(const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(kLogind, kLogindPath,
                                                           "org.freedesktop.DBus.Mock", method);
        call.setArguments(arguments);
        const QDBusMessage reply = bus_->call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The calls logged since the last time, without their time stamps (and without the mock's notes
    // on what it raised).
    QStringList newCalls() {
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return {};
        log.seek(logOffset_);
        const QByteArray added = log.readAll();
        logOffset_ += added.size();
        QStringList calls;
        for (const QByteArray& line : added.split('\n')) {
            if (!line.isEmpty() && !line.contains(" raised: "))
                calls << QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
        }
        return calls;
    }

private:
    static inline const QString kConnection = "quarrix-logind-test";
    QTemporaryDir dir_;
    QString address_;
    qint64 daemonPid_ = 0;
    qint64 logOffset_ = 0;
    QProcess mock_;
    std::unique_ptr<QDBusConnection> bus_;
};

// Each test has a bus and a mock of its own, so what one test adds to the mock no other sees.
class LogindPowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mock = std::make_unique<LogindMock>();
        const QString startError = mock->start();
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        power = std::make_unique<LogindPower>(mock->bus());
        setPowerPort(power.get());
        env.set("XDG_SESSION_ID", "c7");
        mock->newCalls();
    }
    void TearDown() override {
        setPowerPort(nullptr);
        power.reset();
        mock.reset();
    }

    std::unique_ptr<LogindMock> mock;
    std::unique_ptr<LogindPower> power;
    test::ScopedEnv env;
};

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
        EXPECT_EQ(mock->newCalls(), c.calls) << c.word;
    }
}

TEST_F(LogindPowerTest, UnforcedRequestsMayAskForAuthentication) {
    PowerAction("休止", false);
    EXPECT_EQ(mock->newCalls(), QStringList{"Hibernate True"});
}

TEST_F(LogindPowerTest, LogOffEndsTheSessionOfThisProcess) {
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
    env.unset("XDG_SESSION_ID");
    PowerAction("ログオフ");
    EXPECT_EQ(mock->newCalls(), QStringList{"TerminateSession \"auto\""});
}

TEST_F(LogindPowerTest, ARefusalIsWrittenToStandardErrorOnly) {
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
