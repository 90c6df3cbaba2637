#include "platform/desktop_notifications.h"

#include "core/desktop_entry_id.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace quarrix {
namespace {

// The service's own choice of how long it shows.
constexpr int kDefaultTimeout = -1;

} // namespace

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus) : bus_(bus) {}

void DesktopNotifications::notify(const QString& summary, const QString& body) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), DesktopEntryId}};
    call.setArguments({QStringLiteral("Quarrix"), quint32(0), DesktopEntryId, summary, body,
                       QStringList(), hints, kDefaultTimeout});
    // A run that has ended must not wait on the desktop.
    bus_.send(call);
}

void installPlatformNotifications() {
    static DesktopNotifications notifications(QDBusConnection::sessionBus());
    setNotificationPort(&notifications);
}

} // namespace quarrix
