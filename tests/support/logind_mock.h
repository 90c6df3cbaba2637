#pragma once
// python-dbusmock's logind on a system bus of the test's own, logging every call: no power request
// of a test can reach the machine's own login manager.
#include "support/dbus_mock.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace quarrix {

class LogindMock {
public:
    // Empty when all went well, else what failed.
    QString start();

    QDBusConnection& bus() { return mock_.bus(); }
    // For DBUS_SYSTEM_BUS_ADDRESS of a program the test starts.
    QString address() const { return mock_.address(); }

    // Adds or replaces a method of the manager object.
    void addMethod(const QString& name, const QString& inSignature, const QString& outSignature,
                   const QString& code);
    void mockCall(const QString& method, const QVariantList& arguments);

    // The calls logged since the last time, without their time stamps.
    QStringList newCalls() { return mock_.newCalls(); }

private:
    test::DBusMock mock_;
};

} // namespace quarrix
