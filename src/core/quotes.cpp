/*
 * Takes wrapping quotes off a text, with wrappedIn deciding for both functions whether a pair may
 * go.
 */
#include "core/quotes.h"

#include "core/space_trim.h"

namespace quarrix {
namespace {

bool wrappedIn(const QString& t, QChar quote) {
    return t.size() >= 2 && t.front() == quote && t.back() == quote &&
           !QStringView(t).mid(1, t.size() - 2).contains(u'"');
}

} // namespace

QString StripQuotes(const QString& text, bool once) {
    QString t = TrimSpaces(text);
    if (t.size() < 2) {
        return text;
    }
    // Trimming shows only in a result that lost quotes: " a " comes back with its spaces, while "
    // "a" " gives a.
    QString r = text;
    while (wrappedIn(t, u'"')) {
        r = t.mid(1, t.size() - 2);
        t = r;
        if (once) {
            break;
        }
    }
    if (t.size() < 2) {
        return r;
    }
    // The inner test looks for a double quote here too, so "'it\"s'" keeps its quotes.
    while (wrappedIn(t, u'\'')) {
        r = t.mid(1, t.size() - 2);
        t = r;
        if (once) {
            return r;
        }
    }
    return r;
}

QString StripQuotePair(const QString& text) {
    return wrappedIn(text, u'"') ? text.mid(1, text.size() - 2) : text;
}

} // namespace quarrix
