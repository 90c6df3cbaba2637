#pragma once
// dbus-daemon on a socket of its own, and python-dbusmock's logind on it, logging every call: the
// system bus of a test, so no power request can reach the machine's own login manager.
#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <memory>

namespace quarrix {

class LogindMock {
public:
    LogindMock();
    ~LogindMock();

    // Empty when all went well, else what failed.
    QString start();

    QDBusConnection& bus() { return *bus_; }
    // For DBUS_SYSTEM_BUS_ADDRESS of a program the test starts.
    QString address() const { return address_; }
    QString logPath() const { return dir_.filePath("calls.log"); }

    // Adds or replaces a method of the manager object.
    void addMethod(const QString& name, const QString& inSignature, const QString& outSignature,
                   const QString& code);
    void mockCall(const QString& method, const QVariantList& arguments);

    // The calls logged since the last time, without their time stamps (and without the mock's notes
    // on what it raised).
    QStringList newCalls();

private:
    static inline const QString kConnection = "quarrix-logind-test";
    QTemporaryDir dir_;
    QString address_;
    qint64 daemonPid_ = 0;
    qint64 logOffset_ = 0;
    QProcess mock_;
    std::unique_ptr<QDBusConnection> bus_;
};

} // namespace quarrix
