#include "download/transfer_meter.h"

#include <QStringList>

namespace quarrix {
namespace {

// Shorter than this, a speed says more about the first packet than about the line.
constexpr qint64 kMeasuredMs = 500;
const QString kGap = QStringLiteral("　");

} // namespace

QString ByteSizeText(qint64 bytes) {
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024)
        return QString::number(std::max<qint64>(bytes, 0)) + QStringLiteral(" B");
    double value = double(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QString::number(value, 'f', 1) + u' ' + QLatin1String(units[unit]);
}

QString DurationText(qint64 seconds) {
    seconds = std::max<qint64>(seconds, 0);
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours > 0)
        return QStringLiteral("%1:%2:%3")
            .arg(hours)
            .arg(minutes, 2, 10, QLatin1Char('0'))
            .arg(secondsText);
    return QStringLiteral("%1:%2").arg(minutes).arg(secondsText);
}

TransferReading ReadTransfer(const QString& fileName, qint64 received, qint64 expected,
                             qint64 elapsedMs) {
    const bool sized = expected > 0;
    QString bytes = ByteSizeText(received);
    if (sized)
        bytes += QStringLiteral(" / ") + ByteSizeText(expected);
    QStringList compact{bytes};
    QString share;
    if (sized)
        share = QStringLiteral(" (%1%)").arg(std::min<qint64>(received * 100 / expected, 100));
    QStringList pace;
    if (elapsedMs >= kMeasuredMs && received > 0) {
        const double perSecond = double(received) * 1000.0 / double(elapsedMs);
        pace << ByteSizeText(qint64(perSecond)) + QStringLiteral("/s");
        if (sized && received < expected)
            pace << QStringLiteral("残り ") +
                        DurationText(qint64(double(expected - received) / perSecond + 0.999));
    }
    compact += pace;
    QString tip = fileName + u'\n' + bytes + share;
    if (!pace.isEmpty())
        tip += u'\n' + pace.join(kGap);
    return {compact.join(kGap), tip};
}

} // namespace quarrix
