#pragma once
// Desktop notifications: a short message in the desktop's notification area that nobody has to
// answer. The platform layer installs the notification service; until then (and without a
// display) a notification goes nowhere.
#include <QString>

namespace quarrix {

class NotificationPort {
public:
    virtual ~NotificationPort() = default;
    virtual void notify(const QString& summary, const QString& body) = 0;
};

NotificationPort& notificationPort();
void setNotificationPort(NotificationPort* port);

} // namespace quarrix
