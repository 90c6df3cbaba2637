#pragma once
// Power requests through the login manager (systemd-logind) on the system bus.
#include "core/power_port.h"

#include <QDBusConnection>
#include <QString>

namespace quarrix {

class LogindPower final : public PowerPort {
public:
    explicit LogindPower(const QDBusConnection& bus);
    bool request(PowerRequest request, bool force) override;

    // The login session of this process: the one logind knows for its process id, else
    // XDG_SESSION_ID, else "auto" (logind's choice: the caller's, else the user's display session).
    QString ownSession();

private:
    QDBusMessage callManager(const QString& method, const QVariantList& arguments);
    QDBusMessage callLogind(const QString& path, const QString& interface, const QString& method,
                            const QVariantList& arguments);
    QDBusConnection bus_;
};

// Makes the process-wide power port logind on the system bus.
void installPlatformPower();

} // namespace quarrix
