#pragma once
// A D-Bus service mocked by python-dbusmock from one of its templates, on a dbus-daemon of the
// test's own (a socket in a temporary folder), logging every call it gets.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace quarrix::test {

class DBusMock {
public:
    enum class Bus { Session, System };

    DBusMock();
    ~DBusMock();
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    // Starts the daemon and the template's mock, which owns `service` on the bus once it is up.
    // Empty when all went well, else what failed.
    QString start(Bus bus, const QString& templateName, const QString& service);

    // The private bus's address, as a DBUS_*_BUS_ADDRESS value.
    const QString& address() const { return address_; }
    QDBusConnection& bus() { return *bus_; }

    // The calls logged since the last time, without their time stamps (and without the mock's
    // notes on what it raised).
    QStringList newCalls();

private:
    QString connectionName_;
    QTemporaryDir dir_;
    QString address_;
    qint64 daemonPid_ = 0;
    qint64 logOffset_ = 0;
    QProcess mock_;
    std::unique_ptr<QDBusConnection> bus_;
};

} // namespace quarrix::test
