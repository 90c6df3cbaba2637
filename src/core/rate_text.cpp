#include "core/rate_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace quarrix {
namespace {

// Far above any link, far below an overflow.
constexpr double kMostBytesPerSecond = 1e12;

std::optional<int> minuteOf(const QString& text) {
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = time.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int hour = match.captured(1).toInt();
    const int minute = match.captured(2).toInt();
    if (hour > 24 || minute > 59 || (hour == 24 && minute > 0))
        return std::nullopt;
    return hour * 60 + minute;
}

} // namespace

std::optional<qint64> ParseByteRate(const QString& text) {
    QString number = text.trimmed();
    if (number.isEmpty())
        return 0;
    double unit = 1;
    const QChar last = number.back().toUpper();
    if (last == u'K' || last == u'M') {
        unit = last == u'K' ? 1024.0 : 1024.0 * 1024.0;
        number.chop(1);
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value < 0 || value * unit > kMostBytesPerSecond)
        return std::nullopt;
    return static_cast<qint64>(std::llround(value * unit));
}

bool DayWindow::holds(int minuteOfDay) const {
    if (wholeDay())
        return true;
    if (start <= end)
        return minuteOfDay >= start && minuteOfDay < end;
    return minuteOfDay >= start || minuteOfDay < end;
}

std::optional<DayWindow> ParseDayWindow(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return DayWindow{};
    static const QRegularExpression dash(QStringLiteral("[-\u2013~\u301C\uFF5E]"));
    const QStringList ends = trimmed.split(dash);
    if (ends.size() != 2)
        return std::nullopt;
    const std::optional<int> start = minuteOf(ends[0]);
    const std::optional<int> end = minuteOf(ends[1]);
    if (!start || !end || *start == *end)
        return std::nullopt;
    return DayWindow{*start, *end % (24 * 60)};
}

} // namespace quarrix
