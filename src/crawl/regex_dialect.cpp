#include "crawl/regex_dialect.h"

namespace quarrix {
namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Escape letters with the same meaning in both dialects; "\v" and "\c" are handled apart.
bool sharedEscapeLetter(QChar c, bool inClass) {
    static const QString outside = QStringLiteral("bBdDfnrsStwWxu");
    static const QString inside = QStringLiteral("bdDfnrsStwWxu");
    return (inClass ? inside : outside).contains(c);
}

} // namespace

QString ToEngineSyntax(const QString& pattern) {
    QString out;
    out.reserve(pattern.size() + 8);
    bool inClass = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < n) {
            const QChar e = pattern[++i];
            if (e == u'v') {
                out += QStringLiteral("\\x0B");
            } else if (e == u'c') {
                // A control escape needs a letter; otherwise the backslash is taken literally.
                if (i + 1 < n && isAsciiLetter(pattern[i + 1])) {
                    out += QStringLiteral("\\c");
                    out += pattern[++i];
                } else {
                    out += QStringLiteral("\\\\c");
                }
            } else if (isAsciiLetter(e) && !sharedEscapeLetter(e, inClass)) {
                out += e;
            } else {
                out += c;
                out += e;
            }
            continue;
        }
        if (inClass) {
            if (c == u'[') {
                out += QStringLiteral("\\[");
                continue;
            }
            if (c == u']') {
                inClass = false;
            }
        } else if (c == u'[') {
            inClass = true;
            out += c;
            // "[]" and "[^]" are complete classes here, so a "]" right after the opening is
            // its end, which the engine reads the same way with empty classes allowed.
            if (i + 1 < n && pattern[i + 1] == u'^') {
                out += pattern[++i];
            }
            if (i + 1 < n && pattern[i + 1] == u']') {
                out += pattern[++i];
                inClass = false;
            }
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace quarrix
