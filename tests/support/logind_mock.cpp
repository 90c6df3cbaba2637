/*
 * Runs the logind template on a private system bus and changes it through the mock's own control
 * interface. start() comes first, since it makes the connection that the other calls use.
 */
#include "support/logind_mock.h"

#include <QDBusMessage>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");

} // namespace

QString LogindMock::start() {
    return mock_.start(test::DBusMock::Bus::System, QStringLiteral("logind"), kLogind);
}

void LogindMock::addMethod(const QString& name, const QString& inSignature,
                           const QString& outSignature, const QString& code) {
    mockCall(QStringLiteral("AddMethod"), {QStringLiteral("org.freedesktop.login1.Manager"), name,
                                           inSignature, outSignature, code});
}

// Blocks until the reply is there. ASSERT_EQ needs a void function and only leaves this one, so
// the calling test records the failure but runs on.
void LogindMock::mockCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        kLogind, kLogindPath, QStringLiteral("org.freedesktop.DBus.Mock"), method);
    call.setArguments(arguments);
    const QDBusMessage reply = bus().call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
}

} // namespace quarrix
