#pragma once
// Trimming of spaces alone: the stored formats treat a TAB or other white space as data.
#include <QString>
#include <QStringView>

namespace quarrix {

inline QStringView TrimLeadingSpaces(QStringView text) {
    while (text.startsWith(u' '))
        text = text.mid(1);
    return text;
}

inline QStringView TrimSpaces(QStringView text) {
    text = TrimLeadingSpaces(text);
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace quarrix
