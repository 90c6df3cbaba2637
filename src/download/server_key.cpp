#include "download/server_key.h"

#include <QUrl>

namespace quarrix {
namespace {

bool isSchemeCharacter(QChar c, bool first) {
    const char16_t u = c.unicode();
    const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    return first ? letter
                 : letter || (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.';
}

// The scheme and authority: what comes after them cannot change the host or the port. Empty
// when the address does not start that way.
QStringView schemeAndAuthority(const QString& url) {
    const qsizetype separator = url.indexOf(u"://");
    if (separator <= 0)
        return {};
    for (qsizetype i = 0; i < separator; ++i) {
        if (!isSchemeCharacter(url[i], i == 0))
            return {};
    }
    qsizetype end = separator + 3;
    while (end < url.size() && url[end] != u'/' && url[end] != u'?' && url[end] != u'#')
        ++end;
    if (end == separator + 3)
        return {};
    return QStringView(url).first(end);
}

QString parsedKey(const QString& url) {
    const QUrl parsed(url);
    return parsed.host() + u':' + QString::number(parsed.port(-1));
}

} // namespace

QString ServerKeyOf(const QString& url) {
    // The files of one list nearly always name one server: it is parsed once, not per file.
    thread_local QString lastStart;
    thread_local QString lastKey;
    const QStringView start = schemeAndAuthority(url);
    if (start.isEmpty())
        return parsedKey(url);
    if (start != lastStart) {
        lastKey = parsedKey(url);
        lastStart = start.toString();
    }
    return lastKey;
}

} // namespace quarrix
