/*
 * Gives callers one process-wide notifier, the installed one or a fallback that drops the message,
 * so they can notify without a null test.
 */
#include "core/notification_port.h"

namespace quarrix {
namespace {

class NoNotifications final : public NotificationPort {
public:
    void notify(const QString&, const QString&) override {}
};

NotificationPort* installed = nullptr;

} // namespace

NotificationPort& notificationPort() {
    static NoNotifications fallback;
    return installed ? *installed : fallback;
}

void setNotificationPort(NotificationPort* port) {
    installed = port;
}

} // namespace quarrix
