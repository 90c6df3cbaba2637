#include "net/request_address.h"

#include <QUrl>
#include <QtGlobal>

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
    // Every file of a page names the same page: it is read once.
    thread_local QString lastPage;
    thread_local QByteArray lastReferer;
    thread_local bool lastHttps = false;
    if (page != lastPage) {
        QUrl from(page);
        const QString scheme = from.scheme().toLower();
        lastHttps = scheme == u"https";
        lastReferer.clear();
        if (from.isValid() && (scheme == u"http" || lastHttps)) {
            from.setUserInfo({});
            from.setFragment({});
            lastReferer = from.toEncoded();
        }
        lastPage = page;
    }
    if (lastHttps && !target.startsWith(u"https:", Qt::CaseInsensitive))
        return {};
    return lastReferer;
}

QByteArray ServerOf(const QString& url) {
    const QUrl address(url);
    const int port = address.port(address.scheme().toLower() == u"https" ? 443 : 80);
    return address.host().toLower().toUtf8() + ':' + QByteArray::number(port);
}

} // namespace quarrix
