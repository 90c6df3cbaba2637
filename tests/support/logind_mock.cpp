#include "support/logind_mock.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace quarrix {
namespace {

const QString kLogind = "org.freedesktop.login1";
const QString kLogindPath = "/org/freedesktop/login1";

} // namespace

LogindMock::LogindMock() : dir_(QDir::tempPath() + "/quarrix-bus-XXXXXX") {}

LogindMock::~LogindMock() {
    QDBusConnection::disconnectFromBus(kConnection);
    if (mock_.state() != QProcess::NotRunning) {
        mock_.kill();
        mock_.waitForFinished();
    }
    if (daemonPid_ > 0)
        ::kill(pid_t(daemonPid_), SIGTERM);
}

QString LogindMock::start() {
    address_ = "unix:path=" + dir_.filePath("bus");
    QProcess daemon;
    daemon.setStandardOutputFile(dir_.filePath("daemon.pid"));
    daemon.start("dbus-daemon", {"--session", "--address=" + address_, "--fork", "--print-pid"});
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

    bus_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, kConnection));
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

void LogindMock::addMethod(const QString& name, const QString& inSignature,
                           const QString& outSignature, const QString& code) {
    mockCall("AddMethod",
             {"org.freedesktop.login1.Manager", name, inSignature, outSignature, code});
}

void LogindMock::mockCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogind, kLogindPath, "org.freedesktop.DBus.Mock", method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus_->call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

QStringList LogindMock::newCalls() {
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

} // namespace quarrix
