// Body bytes to "web page or file": the answer for the whole body is the plain reading (after a
// byte order mark and white space, "<!doctype html" or "<html", any letter case, within the
// bound), and an answer given early on a first part of the body never differs from it, however the
// body arrives in pieces.
#include "net/web_page_sniff.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace quarrix;

[[noreturn]] void fail(const char* what, qsizetype at) {
    std::fprintf(stderr, "%s (at %lld)\n", what, static_cast<long long>(at));
    std::abort();
}

BodyStart plainReading(const QByteArray& body) {
    QByteArray rest = body;
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest.remove(0, 3);
    const qsizetype before = rest.size();
    while (!rest.isEmpty() && QByteArrayView(" \t\r\n\f").contains(rest.front()))
        rest.remove(0, 1);
    if (body.size() - before + (before - rest.size()) >= kMostSniffedBytes)
        return BodyStart::NotWebPage;
    const QByteArray lower = rest.toLower();
    return lower.startsWith("<!doctype html") || lower.startsWith("<html") ? BodyStart::WebPage
                                                                           : BodyStart::NotWebPage;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024)
        return 0;
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const BodyStart whole = SniffBodyStart(body, true);
    if (whole == BodyStart::Undecided)
        fail("a whole body left undecided", body.size());
    if (whole != plainReading(body))
        fail("not the plain reading", body.size());
    // Cut points spread over the body, the first bytes one by one.
    for (qsizetype cut = 0; cut <= body.size(); cut = cut < 32 ? cut + 1 : cut + cut / 8) {
        const BodyStart early = SniffBodyStart(QByteArrayView(body).first(cut), false);
        if (early != BodyStart::Undecided && early != whole)
            fail("an early answer the whole body contradicts", cut);
    }
    return 0;
}
