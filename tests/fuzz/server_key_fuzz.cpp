// An address from a page to the key its server's limit is shared by: asked right after any other
// address, it is the key the address's own parse gives.
#include "download/server_key.h"
#include "fuzz/property_failure.h"

#include <QUrl>

#include <cstdint>

namespace {

using quarrix::fuzz::fail;

QString parsedKey(const QString& url) {
    const QUrl parsed(url);
    return parsed.host() + u':' + QString::number(parsed.port(-1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace quarrix;
    if (size > 4096)
        return 0;
    // Two addresses split at the first newline: the first is asked before the second.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = text.indexOf(u'\n');
    const QString first = split < 0 ? text : text.first(split);
    const QString second = split < 0 ? text : text.sliced(split + 1);
    for (const QString& url : {first, second, first}) {
        if (ServerKeyOf(url) != parsedKey(url))
            fail("key differs from the parse", url);
    }
    return 0;
}
