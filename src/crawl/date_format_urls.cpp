#include "crawl/date_format_urls.h"

#include "core/date_picture.h"
#include "core/numeric_value.h"
#include "crawl/file_list_row.h"
#include "net/link_text.h"

#include <algorithm>
#include <cmath>

namespace quarrix {
namespace {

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

struct DayRange {
    qint64 nearest = 0;
    qint64 farthest = 0;
};

DayRange dayRange(const QString& nearText, const QString& farText) {
    const auto days = [](const QString& text) {
        return std::clamp(WholeNumericValue(text), -kDayLimit, kDayLimit);
    };
    DayRange range{days(nearText), farText.isEmpty() ? days(nearText) : days(farText)};
    if (range.nearest > range.farthest)
        std::swap(range.nearest, range.farthest);
    range.farthest = std::min(range.farthest, range.nearest + (kMaxDateRows - 1));
    return range;
}

} // namespace

DateFormat::DateFormat(const QString& format) {
    // One pass: a placeholder ends at the first "}" after the last "{" not yet closed.
    qsizetype weight = 0;
    qsizetype textFrom = 0;
    qsizetype openAt = -1;
    const auto add = [&](qsizetype from, qsizetype length, bool picture) {
        if (length <= 0)
            return;
        weight += length;
        // Every picture letter gives at least three quarters of a character, so a format this
        // heavy can only give a URL over the limit; nothing more of it needs keeping.
        if (weight > 2 * kMaxDateUrlLength) {
            tooLong_ = true;
            return;
        }
        pieces_.push_back({format.mid(from, length), picture});
        hasPicture_ |= picture;
    };
    for (qsizetype i = 0; i < format.size() && !tooLong_; ++i) {
        if (format[i] == u'{') {
            openAt = i;
        } else if (format[i] == u'}' && openAt >= 0) {
            add(textFrom, openAt - textFrom, false);
            add(openAt + 1, i - openAt - 1, true);
            textFrom = i + 1;
            openAt = -1;
        }
    }
    if (!tooLong_)
        add(textFrom, format.size() - textFrom, false);
    if (tooLong_)
        pieces_.clear();
}

QString DateFormat::expand(DateValue date) const {
    if (tooLong_ || (hasPicture_ && !writable(date)))
        return QString();
    QString url;
    for (const Piece& piece : pieces_) {
        url += piece.picture ? FormatDate(date, piece.text) : piece.text;
        if (url.size() > kMaxDateUrlLength)
            return QString();
    }
    return url;
}

QString ExpandDateFormat(const QString& format, DateValue date, bool rangeCaptionEmpty) {
    if (format.isEmpty() || rangeCaptionEmpty)
        return QString();
    return DateFormat(format).expand(date);
}

FileListRow DateFormatRow(const QString& url) {
    // A TAB typed into the format would shift the row's fields.
    return AddressOnlyRow(WithoutControlCharacters(url));
}

DateRows BuildDateRows(const QString& nearText, const QString& farText, const QString& format,
                       DateValue now, DateValue computerNow) {
    DateRows result = DateRangeCaptions(nearText, farText, format, now, computerNow);
    const DayRange range = dayRange(nearText, farText);
    const DateFormat parsed(format);
    for (qint64 d = range.farthest; d >= range.nearest; --d)
        result.rows.append(DateFormatRow(parsed.expand(now.plusDays(-double(d)))));
    return result;
}

DateRows DateRangeCaptions(const QString& nearText, const QString& farText, const QString& format,
                           DateValue now, DateValue computerNow) {
    const DayRange range = dayRange(nearText, farText);
    DateRows result;
    result.beforeDate = calendarDaysBack(computerNow, range.nearest) + QStringLiteral("～") +
                        calendarDaysBack(computerNow, range.farthest);
    result.fileFormat = ExpandDateFormat(format, now.plusDays(-NumericValue(nearText)));
    if (nearText.isEmpty())
        result.beforeDate.clear();
    return result;
}

} // namespace quarrix
