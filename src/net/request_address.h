#pragma once
// What a request makes of its address: the proxy it goes through, the Referer it may send, the
// server it counts against.
#include <QByteArray>
#include <QString>
#include <optional>

namespace quarrix {

// The proxy libcurl is told to use for `url`: "" for none; none at all leaves it to libcurl's
// reading of the environment. `setting` is "" (the environment), "direct" or an address.
std::optional<QByteArray> ProxyFor(const QString& setting, const QString& url);

// The Referer a request for `target` found on `page` sends: the page without user, password or
// fragment, as a browser sends it; "" when there is no page or it is https and the target not.
QByteArray RefererFor(const QString& page, const QString& target);

// "host:port" of an address, lower case; the port its scheme implies when none is written.
QByteArray ServerOf(const QString& url);

} // namespace quarrix
