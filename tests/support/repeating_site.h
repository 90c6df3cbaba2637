#pragma once
// A generated site for crawls that must come out the same however its pages are fetched.
#include "support/anchor_page.h"
#include "support/test_server.h"

#include <QStringList>
#include <random>

namespace quarrix::test {

// 1,000 pages within three levels of p0: a tree of ten sections of ten pages of ten, each page
// also linking pages picked at random (earlier, later, its own parent, the root, itself, the same
// link twice, one in capitals), and files: its own, one of a few names many pages share, and the
// same name in a folder. Some pages are missing, some redirect, a few link a page that cannot be
// reached (which ends the linking page's links). With `delays`, each page pauses a random few
// milliseconds halfway, so answers come in another order than they were asked for.
inline void BuildRepeatingSite(TestSite& site, bool delays) {
    using namespace Qt::Literals::StringLiterals;
    constexpr int kPages = 1000;
    std::mt19937 random(26);
    std::mt19937 pauses(4);
    const auto pick = [&](int below) { return int(random() % unsigned(below)); };
    const Reply dated{.lastModified = "Tue, 10 May 2011 04:30:00 GMT"};
    for (int n = 0; n < kPages; ++n) {
        QStringList links;
        for (int k = 1; k <= 10; ++k) {
            const int child = n * 10 + k;
            if (child < kPages)
                links.append(u"p%1.html"_s.arg(child));
        }
        for (int extra = 0; extra < 4; ++extra)
            links.insert(pick(int(links.size()) + 1), u"p%1.html"_s.arg(pick(kPages)));
        if (n > 0)
            links.append(u"p%1.html"_s.arg((n - 1) / 10));
        if (pick(10) == 0)
            links.append(u"p0.html"_s);
        if (pick(8) == 0)
            links.append(u"p%1.html"_s.arg(n));
        if (pick(6) == 0 && !links.isEmpty())
            links.append(links[pick(int(links.size()))]);
        if (pick(12) == 0)
            links.append(u"P%1.HTML"_s.arg(pick(kPages)));
        if ((n <= 10 && n % 2 == 1) || n % 50 == 25)
            links.insert(pick(int(links.size()) + 1), u"http://127.0.0.1:0/dead%1.html"_s.arg(n));
        const QString own = u"f%1.mp3"_s.arg(n);
        const QString shared = u"shared%1.mp3"_s.arg(n % 37);
        const QString folder = u"d%1/shared%2.mp3"_s.arg(n % 5).arg(n % 37);
        links.insert(pick(int(links.size()) + 1), own);
        links.insert(pick(int(links.size()) + 1), pick(3) == 0 ? folder : shared);
        site.file(u"/s/"_s + own, QByteArray(100 + n, 'f'), dated);
        const QString path = u"/s/p%1.html"_s.arg(n);
        if (n % 97 == 13) {
            site.status(path, 404);
            continue;
        }
        if (n % 89 == 7) {
            site.redirect(path, u"/s/p%1.html"_s.arg(n + 1));
            continue;
        }
        const QString html = anchors(links);
        Reply reply;
        if (delays) {
            reply.pieceBytes = int(html.size() / 2 + 1);
            reply.pieceDelayMs = int(pauses() % 4);
        }
        site.page(path, html, reply);
    }
    for (int n = 0; n < 37; ++n) {
        site.file(u"/s/shared%1.mp3"_s.arg(n), "shared", dated);
        for (int d = 0; d < 5; ++d)
            site.file(u"/s/d%1/shared%2.mp3"_s.arg(d).arg(n), "in a folder", dated);
    }
}

} // namespace quarrix::test
