#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications on the
// session bus). A call is sent and not waited for; without the service nothing shows.
#include "core/notification_port.h"

#include <QDBusConnection>

namespace quarrix {

class DesktopNotifications final : public NotificationPort {
public:
    explicit DesktopNotifications(const QDBusConnection& bus);
    void notify(const QString& summary, const QString& body) override;

private:
    QDBusConnection bus_;
};

// Makes the process-wide notification port the session's notification service.
void installPlatformNotifications();

} // namespace quarrix
