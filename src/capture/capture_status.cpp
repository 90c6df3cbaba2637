/*
 * Converts between progress texts and the share of a stream done. VlcStatusText writes an
 * elapsed/length pair in the form StatusRatio parses, while PercentProgressOf derives ratio and
 * status from a single number so that the two agree. A text that is no valid pair of times leaves
 * the caller's previous ratio standing.
 */
#include "capture/capture_status.h"

#include "core/numeric_value.h"

#include <QStringList>

#include <optional>

namespace quarrix {
namespace {

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Negative input counts as 0 and gives 00:00; 75 gives 01:15 and 3675 gives 1:01:15.
QString clockText(qint64 seconds) {
    if (seconds < 0)
        seconds = 0;
    const qint64 hours = seconds / 3600;
    const QString minutesAndSeconds = twoDigits(seconds / 60 % 60) + u':' + twoDigits(seconds % 60);
    return hours > 0 ? QString::number(hours) + u':' + minutesAndSeconds : minutesAndSeconds;
}

std::optional<int> field(const QString& text, int digitsMin, int digitsMax, int largest) {
    if (text.size() < digitsMin || text.size() > digitsMax)
        return std::nullopt;
    // toInt alone would also accept a sign or surrounding spaces, so each character has to be a
    // digit first.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    return value <= largest ? std::optional<int>(value) : std::nullopt;
}

// Seconds of "h:mm" or "h:mm:ss".
std::optional<qint64> clockSeconds(const QString& part) {
    const QStringList fields = part.trimmed().split(u':');
    if (fields.size() != 2 && fields.size() != 3)
        return std::nullopt;
    const std::optional<int> hours = field(fields[0], 1, 2, 23);
    const std::optional<int> minutes = field(fields[1], 2, 2, 59);
    const std::optional<int> seconds =
        fields.size() == 3 ? field(fields[2], 2, 2, 59) : std::optional<int>(0);
    if (!hours || !minutes || !seconds)
        return std::nullopt;
    return qint64(*hours) * 3600 + qint64(*minutes) * 60 + *seconds;
}

// Tells minutes and seconds from hours and minutes by length alone: "01:15" becomes "00:01:15", 75
// seconds, while the four characters of "1:15" stay one hour and fifteen minutes.
QString asClockPart(const QString& part) {
    return part.size() == 5 ? QStringLiteral("00:") + part : part;
}

} // namespace

QString VlcStatusText(qint64 elapsedSeconds, qint64 lengthSeconds) {
    return clockText(elapsedSeconds) + u'/' + clockText(lengthSeconds);
}

float StatusRatio(const QString& status, float previous) {
    const qsizetype slash = status.indexOf(u'/');
    const QString first = asClockPart(slash < 0 ? status : status.left(slash));
    const QString second = asClockPart(slash < 0 ? QString() : status.mid(slash + 1));
    if (second.isEmpty())
        return previous;
    const std::optional<qint64> elapsed = clockSeconds(first);
    const std::optional<qint64> total = clockSeconds(second);
    // A total of 0 is refused because it is the divisor below. "01:15/05:00" passes and gives 75 /
    // 300 = 0.25.
    if (!elapsed || !total || *total <= 0)
        return previous;
    return float(*elapsed) / float(*total);
}

PercentProgress PercentProgressOf(const QString& percentText) {
    PercentProgress progress;
    progress.ratio = float(NumericValue(percentText) / 100);
    // Single precision, as the tool's figure is shown: 45.5 stays 45.5, not 45.499999.
    progress.status = QString::number(double(progress.ratio * 100), 'g', 7) + u'%';
    return progress;
}

} // namespace quarrix
