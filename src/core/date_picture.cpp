#include "core/date_picture.h"

#include "core/numeric_value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace quarrix {
namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString field(int value, qsizetype letters) {
    return letters >= 2 ? twoDigits(value) : QString::number(value);
}

// Counted up to four, the longest picture letter: a picture of a million "y" stays linear.
qsizetype runLength(const QString& picture, qsizetype from) {
    const QChar letter = picture[from].toLower();
    qsizetype end = from;
    while (end < picture.size() && end - from < 4 && picture[end].toLower() == letter)
        ++end;
    return end - from;
}

// A picture made of "#", "0" and "," before an optional point and "0" or "#" after it.
struct NumberPicture {
    bool grouped = false;
    int integerZeros = 0;     // digits shown even when they are leading zeros
    int decimals = 0;         // digits after the point
    int optionalDecimals = 0; // of those, trailing "#" places that drop their zeros
    bool point = false;
};

std::optional<NumberPicture> readNumberPicture(const QString& picture) {
    NumberPicture result;
    bool placeholder = false;
    for (QChar c : picture) {
        // A picture of only "," or "." has no digit place and is rejected after the loop.
        placeholder |= c == u'#' || c == u'0';
        if (c == u'.' && !result.point) {
            result.point = true;
        } else if (!result.point && (c == u'#' || c == u'0' || c == u',')) {
            result.grouped |= c == u',';
            result.integerZeros += c == u'0';
        } else if (result.point && (c == u'0' || c == u'#')) {
            ++result.decimals;
            // A "0" resets the count, so only the "#" places at the very end are optional: "0.0#0"
            // has three decimals, none of them optional.
            result.optionalDecimals = c == u'#' ? result.optionalDecimals + 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    if (!placeholder)
        return std::nullopt;
    return result;
}

QString groupThousands(const QString& digits) {
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in "1234567" before the 2
        // (six left) and the 5 (three left), giving "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString formatWithPicture(double value, const NumberPicture& picture) {
    // Fixed rounding of the exact binary value: ties go to the even digit.
    char buffer[400];
    // The largest double has 309 digits before the point, so 400 characters leave room for 90
    // decimals; a longer result fails here and becomes NumberText.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::fixed, picture.decimals);
    if (result.ec != std::errc())
        return NumberText(value);
    const QString fixed = QString::fromLatin1(buffer, result.ptr - buffer);
    const qsizetype pointAt = fixed.indexOf(u'.');
    QString integer = pointAt < 0 ? fixed : fixed.left(pointAt);
    QString fraction = pointAt < 0 ? QString() : fixed.mid(pointAt + 1);
    const bool isZero =
        std::all_of(fixed.cbegin(), fixed.cend(), [](QChar c) { return c == u'0' || c == u'.'; });
    // Without a "0" before the point a lone zero disappears: 0.5 in "#.0" is ".5".
    if (integer == u"0" && picture.integerZeros == 0)
        integer.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 7 in "0,000" is
    // "0,007".
    while (integer.size() < picture.integerZeros)
        integer.prepend(u'0');
    // Drops at most the optional places: 1.5 in "0.0##" goes from "1.500" to "1.5". The point
    // itself stays, so 2 in "0.##" is "2.".
    for (int i = 0; i < picture.optionalDecimals && fraction.endsWith(u'0'); ++i)
        fraction.chop(1);
    QString text = picture.grouped ? groupThousands(integer) : integer;
    if (picture.point)
        text += u'.' + fraction;
    // A value that rounds to zero shows no sign: -0.04 is "0.0", not "-0.0".
    return value < 0 && !isZero ? u'-' + text : text;
}

} // namespace

QString FormatDate(DateValue date, const QString& picture) {
    QString out;
    bool afterHour = false; // "m" right after an hour, past separators, counts minutes
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = picture[i];
        // Characters outside ASCII become 0 and reach the default case, which copies them.
        const char letter = c.unicode() < 128 ? char(c.toLower().unicode()) : '\0';
        const qsizetype run = runLength(picture, i);
        // A field takes at most two letters, four for the year, and the rest of the run starts a
        // new field: "ddd" on the 5th gives "055".
        qsizetype used = std::min<qsizetype>(run, 2);
        bool hour = false;
        switch (letter) {
        case 'y':
            if (run >= 4) {
                used = 4;
                out += QString::number(date.year());
            } else if (run >= 2) {
                out += twoDigits(date.year() % 100);
            } else {
                used = 1;
                out += c;
            }
            break;
        case 'm':
            // In "hh:mm/mm" the first "mm" is minutes; writing it ends the pending hour, so the
            // second is the month.
            out += field(afterHour ? date.minute() : date.month(), used);
            break;
        case 'd':
            out += field(date.day(), used);
            break;
        case 'h':
            out += field(date.hour(), used);
            hour = true;
            break;
        case 'n':
            out += field(date.minute(), used);
            break;
        case 's':
            out += field(date.second(), used);
            break;
        default:
            used = 1;
            out += c;
            if (!c.isLetter()) // separators keep a pending hour
                hour = afterHour;
            break;
        }
        afterHour = hour;
        i += used;
    }
    return out;
}

QString ClockFormat(DateValue date) {
    return FormatDate(date, QStringLiteral("yyyy/mm/dd hh:nn:ss"));
}

QString FormatNumber(double value, const QString& picture) {
    // Infinities and NaN have no digits to lay out and go to NumberText.
    if (const auto parsed = readNumberPicture(picture); parsed && std::isfinite(value))
        return formatWithPicture(value, *parsed);
    return NumberText(value);
}

QString FormatText(const QString& text, const QString& picture) {
    // "@" places fill from the right; text beyond them stays in front, so nothing is cut.
    QString out;
    // Counts the characters not yet placed. "1234" in "@@-@@" gives "12-34", "ab" in "@@@@" gets
    // two spaces in front, and "abcdef" in "@@@@" places "cdef" and keeps "ab" before it.
    qsizetype next = text.size();
    for (qsizetype i = picture.size() - 1; i >= 0; --i) {
        if (picture[i] != u'@')
            out.prepend(picture[i]);
        else
            out.prepend(next > 0 ? text[--next] : QChar(u' '));
    }
    return text.left(next) + out;
}

} // namespace quarrix
