/*
 * Turns a power request into a D-Bus call to logind and reports whether logind accepted it. Calls
 * go out asynchronously and are waited for in short yields, so other events can be handled before
 * a request returns. Logging off first needs more calls to find the session's id; the other
 * requests need one call, or a second when a forced one meets a logind without the flags variant.
 */
#include "platform/logind_power.h"

#include "core/yield_port.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>

#include <cstdio>

namespace quarrix {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// logind's flag that lets a request pass block inhibitors (newer logind only).
constexpr quint64 kSkipInhibitors = quint64(1) << 4;
// A prompt for a password may take the user a while; the window stays live meanwhile.
constexpr int kReplyTimeoutMs = 60000;

// The name is also the stem of the forced variant: request() makes "RebootWithFlags" from
// "Reboot". LogOff leaves the switch and gets the method after it, which takes a session id
// instead of a flag.
QString methodOf(PowerRequest request) {
    switch (request) {
    case PowerRequest::Suspend:
        return QStringLiteral("Suspend");
    case PowerRequest::Hibernate:
        return QStringLiteral("Hibernate");
    case PowerRequest::Reboot:
        return QStringLiteral("Reboot");
    case PowerRequest::PowerOff:
        return QStringLiteral("PowerOff");
    case PowerRequest::LogOff:
        break;
    }
    return QStringLiteral("TerminateSession");
}

// Anything but a proper reply counts as a failure, including the invalid message that a call
// without an answer can leave.
bool isError(const QDBusMessage& reply) {
    return reply.type() != QDBusMessage::ReplyMessage;
}

// An older logind lacks the method or the flag; the plain method does the same without it.
bool flagsNotOffered(const QDBusMessage& reply) {
    return reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
           reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.InvalidArgs");
}

void reportRefusal(const QString& method, const QDBusMessage& reply) {
    std::fprintf(stderr, "logind refused %s: %s %s\n", method.toLocal8Bit().constData(),
                 reply.errorName().toLocal8Bit().constData(),
                 reply.errorMessage().toLocal8Bit().constData());
}

} // namespace

LogindPower::LogindPower(const QDBusConnection& bus) : bus_(bus) {}

QDBusMessage LogindPower::callManager(const QString& method, const QVariantList& arguments) {
    return callLogind(kManagerPath, kManager, method, arguments);
}

QDBusMessage LogindPower::callLogind(const QString& path, const QString& interface,
                                     const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, interface, method);
    call.setArguments(arguments);
    // The loop below runs at most 60000 / 10 + 500 = 6500 rounds, a margin of 500 over the bus's
    // own timeout.
    QDBusPendingCall pending = bus_.asyncCall(call, kReplyTimeoutMs);
    // The bus times the call out itself; the rounds only bound the loop should it not.
    for (int round = 0; round < kReplyTimeoutMs / 10 + 500 && !pending.isFinished(); ++round)
        yieldPort().yield(10);
    pending.waitForFinished();
    return pending.reply();
}

// Works in two steps because GetSessionByPID answers with an object path, while TerminateSession
// wants the session's id. A failure or empty answer in either step leads to the environment
// variable.
QString LogindPower::ownSession() {
    const QDBusMessage byPid =
        callManager(QStringLiteral("GetSessionByPID"),
                    {QVariant::fromValue(quint32(QCoreApplication::applicationPid()))});
    if (!isError(byPid) && !byPid.arguments().isEmpty()) {
        const QString path = byPid.arguments().first().value<QDBusObjectPath>().path();
        const QDBusMessage id = callLogind(
            path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            {QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Id")});
        if (!isError(id) && !id.arguments().isEmpty()) {
            // Properties.Get wraps its result in a D-Bus variant, so the string has to be unpacked
            // from that first.
            const QString session =
                id.arguments().first().value<QDBusVariant>().variant().toString();
            if (!session.isEmpty())
                return session;
        }
    }
    const QString fromEnvironment = qEnvironmentVariable("XDG_SESSION_ID");
    return fromEnvironment.isEmpty() ? QStringLiteral("auto") : fromEnvironment;
}

bool LogindPower::request(PowerRequest request, bool force) {
    const QString method = methodOf(request);
    QDBusMessage reply;
    // The force argument has no effect on logging off.
    if (request == PowerRequest::LogOff) {
        reply = callManager(method, {ownSession()});
    } else if (force) {
        // Forced: no password prompt, and past other programs' inhibitors where logind allows it.
        reply = callManager(method + QStringLiteral("WithFlags"),
                            {QVariant::fromValue(kSkipInhibitors)});
        // Only a missing method or flag leads to the second try; any other refusal stands. False
        // tells the plain method not to ask for a password.
        if (isError(reply) && flagsNotOffered(reply))
            reply = callManager(method, {false});
    } else {
        // True lets logind have the user asked for authorization.
        reply = callManager(method, {true});
    }
    if (!isError(reply))
        return true;
    reportRefusal(method, reply);
    return false;
}

void installPlatformPower() {
    // The port is given a pointer, so the object is static and lives on after this function
    // returns.
    static LogindPower power(QDBusConnection::systemBus());
    setPowerPort(&power);
}

} // namespace quarrix
