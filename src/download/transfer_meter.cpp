/*
 * Formats transfer figures as text and keeps no state between calls. ReadTransfer works out the
 * bytes, share and pace once, then assembles both strings from them. Choosing a unit and scaling
 * to it are separate steps, so one size can be written in the unit of another.
 */
#include "download/transfer_meter.h"

#include <QStringList>

namespace quarrix {
namespace {

// Shorter than this, a speed says more about the first packet than about the line.
constexpr qint64 kMeasuredMs = 500;
const QString kGap = QStringLiteral("　");

} // namespace

namespace {

const char* const kUnits[] = {"B", "KB", "MB", "GB", "TB"};
constexpr int kLastUnit = 4;

// The power of 1024 a size is written in.
int unitOf(qint64 bytes) {
    int unit = 0;
    // Stops at the last unit, which keeps the index inside kUnits; 1536 bytes take one step and
    // read "1.5 KB".
    for (double value = double(bytes); value >= 1024.0 && unit < kLastUnit; value /= 1024.0)
        ++unit;
    return unit;
}

// The number alone, in that unit.
QString amountIn(qint64 bytes, int unit) {
    // Plain bytes are whole, so they get no decimal, and a negative count reads as 0.
    if (unit == 0)
        return QString::number(std::max<qint64>(bytes, 0));
    double value = double(bytes);
    for (int i = 0; i < unit; ++i)
        value /= 1024.0;
    return QString::number(value, 'f', 1);
}

} // namespace

QString ByteSizeText(qint64 bytes) {
    const int unit = unitOf(bytes);
    return amountIn(bytes, unit) + u' ' + QLatin1String(kUnits[unit]);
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
    const QString got = ByteSizeText(received);
    const QString all = sized ? ByteSizeText(expected) : QString();
    const QString bytes = sized ? got + QStringLiteral(" / ") + all : got;
    // The short line writes both in the unit of the size: "0.9 / 8.0 MB".
    QStringList compact{sized ? amountIn(received, unitOf(expected)) + QStringLiteral(" / ") + all
                              : bytes};
    QString share;
    // Integer division rounds down, so 999 of 1000 bytes is 99%; the cap covers a body longer than
    // its announced size.
    if (sized)
        share = QStringLiteral(" (%1%)").arg(std::min<qint64>(received * 100 / expected, 100));
    QStringList pace;
    // Requiring received bytes also keeps the speed above zero for the division below.
    if (elapsedMs >= kMeasuredMs && received > 0) {
        const double perSecond = double(received) * 1000.0 / double(elapsedMs);
        pace << ByteSizeText(qint64(perSecond)) + QStringLiteral("/s");
        // Adding 0.999 before truncating rounds up to whole seconds: 1500 bytes left at 1000 per
        // second give 2.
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
