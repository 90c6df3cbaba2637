/*
 * Gives a test a private D-Bus bus with one mocked service on it. start() works in stages that
 * build on each other: the daemon opens its socket in dir_, the python mock joins that bus through
 * an environment variable, and bus_ connects to watch for the service name. newCalls() reads the
 * log the mock writes, and the destructor takes the stages down in reverse.
 */
#include "support/dbus_mock.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>

namespace quarrix::test {

// Qt keeps bus connections by name, so the object's address goes into the name to keep two live
// mocks apart.
DBusMock::DBusMock()
    : connectionName_(QStringLiteral("quarrix-dbus-mock-%1").arg(quintptr(this))),
      dir_(QDir::tempPath() + QStringLiteral("/quarrix-bus-XXXXXX")) {}

DBusMock::~DBusMock() {
    bus_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
    if (mock_.state() != QProcess::NotRunning) {
        mock_.kill();
        mock_.waitForFinished();
    }
    // The daemon forked away from the QProcess that launched it, so only its process id can end
    // it. The id stays 0 until it was read, and kill() with 0 would signal the test's own process
    // group.
    if (daemonPid_ > 0)
        ::kill(pid_t(daemonPid_), SIGTERM);
}

QString DBusMock::start(Bus bus, const QString& templateName, const QString& service) {
    address_ = QStringLiteral("unix:path=") + dir_.filePath(QStringLiteral("bus"));
    QProcess daemon;
    daemon.setStandardOutputFile(dir_.filePath(QStringLiteral("daemon.pid")));
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--address=") + address_,
                  QStringLiteral("--fork"), QStringLiteral("--print-pid")});
    // With --fork the launched process exits once the daemon runs in the background, so waiting
    // for its end is waiting for the bus.
    if (!daemon.waitForFinished(30000) || daemon.exitCode() != 0)
        return QStringLiteral("dbus-daemon did not start");
    QFile pidFile(dir_.filePath(QStringLiteral("daemon.pid")));
    if (pidFile.open(QIODevice::ReadOnly))
        daemonPid_ = pidFile.readAll().trimmed().toLongLong();
    // Text that is no number converts to 0, so an empty or unreadable pid file ends here too.
    if (daemonPid_ <= 0)
        return QStringLiteral("dbus-daemon told no process id");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const bool system = bus == Bus::System;
    environment.insert(system ? QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")
                              : QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       address_);
    mock_.setProcessEnvironment(environment);
    mock_.setStandardOutputFile(dir_.filePath(QStringLiteral("mock.out")));
    mock_.setStandardErrorFile(dir_.filePath(QStringLiteral("mock.err")));
    // Debian's python3: another one may come first on PATH.
    mock_.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-m"), QStringLiteral("dbusmock"),
                 system ? QStringLiteral("--system") : QStringLiteral("--session"),
                 QStringLiteral("--template"), templateName, QStringLiteral("-l"),
                 dir_.filePath(QStringLiteral("calls.log"))});
    if (!mock_.waitForStarted())
        return QStringLiteral("python3 -m dbusmock did not start");

    bus_ =
        std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, connectionName_));
    // The mock takes its name after a moment; bounded, as every wait here.
    for (int round = 0; round < 1500; ++round) {
        // interface() is null without a connection, so isConnected() has to be asked first. The
        // pauses add up to 30 seconds (1500 times 20 ms).
        if (bus_->isConnected() && bus_->interface()->isServiceRegistered(service))
            return QString();
        if (mock_.state() == QProcess::NotRunning)
            break;
        QThread::msleep(20);
    }
    return QStringLiteral("the mock of %1 did not appear on the bus").arg(service);
}

QStringList DBusMock::newCalls() {
    QFile log(dir_.filePath(QStringLiteral("calls.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Reading goes on where the last call stopped, so each logged line is returned once.
    log.seek(logOffset_);
    const QByteArray added = log.readAll();
    logOffset_ += added.size();
    QStringList calls;
    for (const QByteArray& line : added.split('\n')) {
        // Cuts up to the first space: "1.5 Suspend true" becomes "Suspend true". A line without a
        // space stays whole, as indexOf() gives -1 and the cut starts at 0.
        if (!line.isEmpty() && !line.contains(" raised: "))
            calls << QString::fromUtf8(line.mid(line.indexOf(' ') + 1));
    }
    return calls;
}

} // namespace quarrix::test
