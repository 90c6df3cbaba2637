#include "crawl/regex_dialect.h"

#include <optional>

namespace quarrix {
namespace {

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isClassEscapeLetter(QChar c) {
    return QStringView(u"dDsSwW").contains(c);
}

// Escape letters with the same meaning in both dialects; "\v" and "\c" are handled apart.
bool sharedEscapeLetter(QChar c, bool inClass) {
    return isClassEscapeLetter(c) || QStringView(u"bfnrtxu").contains(c) || (!inClass && c == u'B');
}

int hexDigitValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The code unit of a "\uhhhh" escape whose "u" is at `i`, or nothing.
std::optional<char16_t> unicodeEscapeAt(const QString& pattern, qsizetype i) {
    if (i + 4 >= pattern.size() || pattern[i] != u'u')
        return std::nullopt;
    char16_t value = 0;
    for (qsizetype k = i + 1; k <= i + 4; ++k) {
        const int digit = hexDigitValue(pattern[k]);
        if (digit < 0)
            return std::nullopt;
        value = char16_t(value * 16 + digit);
    }
    return value;
}

// The capture groups a pattern opens: "(" not followed by "?", outside classes and escapes.
int captureGroupCount(const QString& pattern) {
    int count = 0;
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\')
            ++i;
        else if (inClass)
            inClass = c != u']';
        else if (c == u'[')
            inClass = true;
        else if (c == u'(' && (i + 1 == pattern.size() || pattern[i + 1] != u'?'))
            ++count;
    }
    return count;
}

// Line ends of the script dialect that the engine's own line-feed convention leaves out.
const QString kOtherLineEnds = QStringLiteral("[\\r\\u2028\\u2029]");

// Appends the engine form of the escape whose letter is at `i`; returns the index of its last
// character.
qsizetype appendEscape(const QString& pattern, qsizetype i, bool inClass, int groups,
                       QString& out) {
    const QChar e = pattern[i];
    // "\8" and "\9" refer back only to a group that exists; otherwise they are the digits.
    if ((e == u'8' || e == u'9') && (inClass || groups < e.digitValue())) {
        out += e;
        return i;
    }
    // The engine reads characters, not code units: an escaped surrogate pair becomes the one
    // character it encodes.
    if (const auto high = unicodeEscapeAt(pattern, i); high && QChar::isHighSurrogate(*high)) {
        if (i + 6 < pattern.size() && pattern[i + 5] == u'\\') {
            if (const auto low = unicodeEscapeAt(pattern, i + 6);
                low && QChar::isLowSurrogate(*low)) {
                out += QChar(*high);
                out += QChar(*low);
                return i + 10;
            }
        }
    }
    if (e == u'v') {
        out += QStringLiteral("\\x0B");
    } else if (e == u'c') {
        // A control escape needs a letter; otherwise the backslash is taken literally.
        if (i + 1 < pattern.size() && isAsciiLetter(pattern[i + 1])) {
            out += QStringLiteral("\\c");
            out += pattern[++i];
        } else {
            out += QStringLiteral("\\\\c");
        }
    } else if (isAsciiLetter(e) && !sharedEscapeLetter(e, inClass)) {
        out += e;
    } else {
        out += u'\\';
        out += e;
    }
    return i;
}

} // namespace

QString ToEngineSyntax(const QString& pattern, bool multiLine) {
    const int groups = captureGroupCount(pattern);
    QString out;
    out.reserve(pattern.size() + 8);
    bool inClass = false;
    bool afterClassEscape = false; // the last class item was "\d", "\w", "\s" or a negation
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        const bool wasAfterClassEscape = afterClassEscape;
        afterClassEscape = false;
        if (c == u'\\' && i + 1 < n) {
            afterClassEscape = inClass && isClassEscapeLetter(pattern[i + 1]);
            i = appendEscape(pattern, i + 1, inClass, groups, out);
            continue;
        }
        if (!inClass && multiLine && c == u'^') {
            out += QStringLiteral("(?:^|(?<=%1))").arg(kOtherLineEnds);
            continue;
        }
        if (!inClass && multiLine && c == u'$') {
            out += QStringLiteral("(?:$|(?=%1))").arg(kOtherLineEnds);
            continue;
        }
        if (!inClass) {
            out += c;
            if (c == u'[') {
                inClass = true;
                // "[]" and "[^]" are whole classes: a "]" right after the opening ends it, as the
                // engine reads it with empty classes allowed.
                if (i + 1 < n && pattern[i + 1] == u'^') {
                    out += pattern[++i];
                }
                if (i + 1 < n && pattern[i + 1] == u']') {
                    out += pattern[++i];
                    inClass = false;
                }
            }
            continue;
        }
        const bool beforeClassEscape =
            i + 2 < n && pattern[i + 1] == u'\\' && isClassEscapeLetter(pattern[i + 2]);
        if (c == u'[') {
            // Never the start of a "[:alpha:]" class.
            out += QStringLiteral("\\[");
        } else if (c == u'-' && (wasAfterClassEscape || beforeClassEscape)) {
            // A range cannot end at a class such as "\d": the dash is a plain dash then.
            out += QStringLiteral("\\-");
        } else {
            out += c;
            inClass = c != u']';
        }
    }
    return out;
}

} // namespace quarrix
