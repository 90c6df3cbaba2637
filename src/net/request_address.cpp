#include "net/request_address.h"

#include <QUrl>
#include <QtGlobal>

#include <array>

namespace quarrix {

std::optional<QByteArray> ProxyFor(const QString& setting, const QString& url) {
    if (setting.compare(u"direct", Qt::CaseInsensitive) == 0)
        return QByteArray();
    if (!setting.isEmpty())
        return setting.toUtf8();
    // libcurl reads only the lower-case http_proxy (a CGI guard); a program run from a shell is
    // expected to honour the upper-case one too.
    if (url.startsWith(u"http:", Qt::CaseInsensitive) && !qEnvironmentVariableIsSet("http_proxy")) {
        const QByteArray upper = qgetenv("HTTP_PROXY");
        if (!upper.isEmpty())
            return upper;
    }
    return std::nullopt;
}

QByteArray RefererFor(const QString& page, const QString& target) {
    if (page.isEmpty())
        return {};
    // The files and child pages of a page name the same page, and a crawl goes back and forth
    // between a few pages: the last few are read once each.
    struct Known {
        QString page;
        QByteArray referer;
        bool https = false;
    };
    constexpr size_t kKnown = 8;
    thread_local std::array<Known, kKnown> known;
    thread_local size_t next = 0;
    const Known* found = nullptr;
    for (const Known& entry : known) {
        if (entry.page == page) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        Known& entry = known[next];
        next = (next + 1) % kKnown;
        QUrl from(page);
        const QString scheme = from.scheme().toLower();
        entry.https = scheme == u"https";
        entry.referer.clear();
        if (from.isValid() && (scheme == u"http" || entry.https)) {
            from.setUserInfo({});
            from.setFragment({});
            entry.referer = from.toEncoded();
        }
        entry.page = page;
        found = &entry;
    }
    if (found->https && !target.startsWith(u"https:", Qt::CaseInsensitive))
        return {};
    return found->referer;
}

QByteArray ServerOf(const QString& url) {
    const QUrl address(url);
    const int port = address.port(address.scheme().toLower() == u"https" ? 443 : 80);
    return address.host().toLower().toUtf8() + ':' + QByteArray::number(port);
}

} // namespace quarrix
