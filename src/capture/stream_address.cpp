#include "capture/stream_address.h"

#include "core/run_state.h"

#include "crawl/regex_operations.h"
#include "net/link_text.h"
#include "net/page_fetch.h"

namespace quarrix {

QString StreamAddressIn(const QString& pageText) {
    if (pageText.isEmpty())
        return {};
    // The address names the saved file, so it is a link like any other taken from a page.
    return LinkText(RegexFirst(pageText, QStringLiteral("href *= *\\x22(mms://[^<>]+)\\x22")));
}

QString ResolveStreamAddress(const QString& url) {
    QString text;
    QString finalUrl;
    FetchPage(url, text, finalUrl, RunCancelled);
    return StreamAddressIn(text);
}

} // namespace quarrix
