/*
 * Finds the span of a text without its outer spaces once, in trimmedSpan, and cuts it out as a
 * copy or as a view.
 */
#include "core/space_trim.h"

#include <utility>

namespace quarrix {
namespace {

// The first and the end position of the text without its spaces.
std::pair<qsizetype, qsizetype> trimmedSpan(QStringView text, bool trailingToo) {
    qsizetype first = 0;
    qsizetype last = text.size();
    // The bound keeps a text of spaces in range: for three spaces first stops at 3, equal to last,
    // and the span is empty.
    while (first < last && text[first] == u' ')
        ++first;
    while (trailingToo && last > first && text[last - 1] == u' ')
        --last;
    return {first, last};
}

QString trimmed(const QString& text, bool trailingToo) {
    const auto [first, last] = trimmedSpan(text, trailingToo);
    return text.mid(first, last - first);
}

// The result points into the caller's characters, so they must outlive it.
QStringView trimmed(QStringView text, bool trailingToo) {
    const auto [first, last] = trimmedSpan(text, trailingToo);
    return text.sliced(first, last - first);
}

} // namespace

QString TrimSpaces(const QString& text) {
    return trimmed(text, true);
}

QString TrimLeadingSpaces(const QString& text) {
    return trimmed(text, false);
}

QStringView TrimSpaces(QStringView text) {
    return trimmed(text, true);
}

QStringView TrimLeadingSpaces(QStringView text) {
    return trimmed(text, false);
}

} // namespace quarrix
