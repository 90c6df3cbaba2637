#include "core/space_trim.h"

namespace quarrix {
namespace {

QString trimmed(const QString& text, bool trailingToo) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (trailingToo && last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString TrimSpaces(const QString& text) {
    return trimmed(text, true);
}

QString TrimLeadingSpaces(const QString& text) {
    return trimmed(text, false);
}

} // namespace quarrix
