#include "core/version_text.h"

#include <QStringList>

namespace quarrix {

QString VersionText(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers.append(QString::number(i < parts.size() ? parts.at(i).trimmed().toInt() : 0));
    return numbers.join(QLatin1Char('.'));
}

} // namespace quarrix
