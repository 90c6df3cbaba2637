/*
 * Turns text into numbers and back without consulting the locale. NumericValue copies the
 * characters of a leading number into a plain buffer and parses that; WholeNumericValue passes the
 * result through RoundHalfEven. NumberText goes the other way.
 */
#include "core/numeric_value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quarrix {

double NumericValue(const QString& text) {
    // Spaces and tabs are ignored wherever they stand, so " 1 000" reads as 1000.
    std::string number;
    bool seenDigit = false;
    bool seenPoint = false;
    bool seenSign = false;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t')
            continue;
        // A plus is accepted but not copied, since from_chars takes only a minus.
        if (!seenDigit && !seenPoint && !seenSign && (c == u'+' || c == u'-')) {
            seenSign = true;
            if (c == u'-')
                number += '-';
            continue;
        }
        // A second point falls through to the break: "1.2.3" reads as 1.2.
        if (c == u'.' && !seenPoint) {
            seenPoint = true;
            number += '.';
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            seenDigit = true;
            number += char(c.unicode());
            continue;
        }
        break;
    }
    // A lone "-" or "." ends here.
    if (!seenDigit)
        return 0;
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // A number beyond the range of a double gives 0 too.
    if (result.ec != std::errc())
        return 0;
    return value + 0.0; // no negative zero
}

qint64 RoundHalfEven(double value) {
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value); // the default rounding mode ties to even
    // The bound is 2^63, one above the largest qint64. Converting a double that large is
    // undefined, so it is clamped before the cast.
    if (rounded >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (rounded <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(rounded);
}

qint64 WholeNumericValue(const QString& text) {
    return RoundHalfEven(NumericValue(text));
}

QString NumberText(double value) {
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // The fixed form with the fewest digits that still reads back as the same number.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace quarrix
