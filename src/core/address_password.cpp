#include "core/address_password.h"

#include <QRegularExpression>

namespace quarrix {

QString TextWithoutPasswords(const QString& text) {
    // Scheme, "://", the user, then ":password@": the password runs to the authority's last "@".
    static const QRegularExpression password(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://[^/?#\\s@:]*):[^/?#\\s]*@"));
    if (!text.contains(u'@'))
        return text;
    QString shown = text;
    return shown.replace(password, QStringLiteral("\\1@"));
}

} // namespace quarrix
