#pragma once
// Readable QString values in failure messages and in the names of parameterised tests.
#include <QString>
#include <QStringList>
#include <cstdio>
#include <ostream>
#include <string>

namespace quarrix::test {

// Plain ASCII: line breaks, tabs and other characters escaped, so a test name stays one line.
inline std::string printable(const QString& text) {
    std::string out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\n') {
            out += "\\n";
        } else if (u == u'\r') {
            out += "\\r";
        } else if (u == u'\t') {
            out += "\\t";
        } else if (u >= 0x20 && u < 0x7f) {
            out += static_cast<char>(u);
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(u));
            out += code;
        }
    }
    return out;
}

} // namespace quarrix::test

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << quarrix::test::printable(text) << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        *out << (i ? ", \"" : "\"") << quarrix::test::printable(list[i]) << '"';
    }
    *out << '}';
}
