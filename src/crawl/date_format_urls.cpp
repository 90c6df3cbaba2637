#include "crawl/date_format_urls.h"

#include "core/date_picture.h"
#include "core/numeric_value.h"
#include "crawl/file_list_row.h"
#include "crawl/regex_operations.h"
#include "net/link_text.h"

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

const QString kPlaceholderPattern = QStringLiteral("{([^{}]*)}");

// Date values of 0100-01-01 and of the day after 9999-12-31: outside them a date has no
// four-digit year to write.
constexpr double kFirstWritableDay = -657434;
constexpr double kPastLastWritableDay = 2958466;

// Day counts are bounded so that the arithmetic on them cannot overflow; days that far away have
// no writable date anyway.
constexpr qint64 kDayLimit = qint64(1) << 52;

bool writable(DateValue date) {
    return std::isfinite(date.days()) && date.days() >= kFirstWritableDay &&
           date.days() < kPastLastWritableDay;
}

QString calendarDaysBack(DateValue computerNow, qint64 days) {
    if (std::abs(days) > kPastLastWritableDay - kFirstWritableDay)
        return QString();
    DateValue day = DateValue::fromParts(computerNow.year(), computerNow.month(),
                                         int(computerNow.day() - days));
    return writable(day) ? FormatDate(day, QStringLiteral("yyyy/mm/dd")) : QString();
}

} // namespace

QString ExpandDateFormat(const QString& format, DateValue date, bool rangeCaptionEmpty) {
    if (format.isEmpty() || rangeCaptionEmpty)
        return QString();
    QStringList placeholders;
    RegexAll(format, kPlaceholderPattern, placeholders);
    QString url = format;
    for (const QString& placeholder : placeholders) {
        const QString picture = placeholder.mid(1, placeholder.size() - 2);
        if (!picture.isEmpty() && !writable(date))
            return QString();
        // An empty picture would otherwise stand for the general date form.
        const QString text = picture.isEmpty() ? QString() : FormatDate(date, picture);
        url.replace(placeholder, text);
    }
    return url;
}

FileListRow DateFormatRow(const QString& url) {
    // A TAB typed into the format would shift the row's fields.
    return AddressOnlyRow(WithoutControlCharacters(url));
}

DateRows BuildDateRows(const QString& nearText, const QString& farText, const QString& format,
                       DateValue now, DateValue computerNow) {
    const auto days = [](const QString& text) {
        return std::clamp(WholeNumericValue(text), -kDayLimit, kDayLimit);
    };
    qint64 nearest = days(nearText);
    qint64 farthest = farText.isEmpty() ? nearest : days(farText);
    if (nearest > farthest)
        std::swap(nearest, farthest);
    farthest = std::min(farthest, nearest + (kMaxDateRows - 1));

    DateRows result;
    result.beforeDate = calendarDaysBack(computerNow, nearest) + QStringLiteral("～") +
                        calendarDaysBack(computerNow, farthest);
    result.fileFormat = ExpandDateFormat(format, now.plusDays(-NumericValue(nearText)));
    for (qint64 d = farthest; d >= nearest; --d)
        result.rows.append(DateFormatRow(ExpandDateFormat(format, now.plusDays(-double(d)))));
    if (nearText.isEmpty())
        result.beforeDate.clear();
    return result;
}

} // namespace quarrix
