#include "download/server_key.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

QString parsedKey(const QString& url) {
    const QUrl parsed(url);
    return parsed.host() + u':' + QString::number(parsed.port(-1));
}

// The key of the last server asked is kept: each address, asked after every other one, still gets
// the key its own parse gives, also when only its path, its case or its port differs.
TEST(ServerKeyTest, EveryAddressGetsItsOwnParsesKeyWhateverCameBefore) {
    const QString addresses[] = {
        u"http://h/a.mp3"_s,
        u"http://h/b.mp3?x=1"_s,
        u"http://H/a.mp3"_s,
        u"http://h:8080/a.mp3"_s,
        u"http://h:8080"_s,
        u"https://h/a.mp3"_s,
        u"http://user:pw@h/a.mp3"_s,
        u"http://h?q"_s,
        u"http://h#f"_s,
        u"http://[::1]:81/a"_s,
        u"http://[::1]/a"_s,
        u"http://h:bad/a"_s,
        u"http://h:99999/a"_s,
        u"ftp://h/a"_s,
        u"h/a.mp3"_s,
        u"://h/a"_s,
        u"1http://h/a"_s,
        u"ht tp://h/a"_s,
        u"http:///a"_s,
        u"http://h\\x/y"_s,
        u"http://例え.jp/a"_s,
        u"http://xn--r8jz45g.jp/a"_s,
        u"http://h/p%zz"_s,
        u" http://h/a"_s,
        u"http://h /a"_s,
        QString(),
    };
    for (const QString& before : addresses) {
        for (const QString& url : addresses) {
            ServerKeyOf(before);
            EXPECT_EQ(ServerKeyOf(url), parsedKey(url))
                << url.toStdString() << " after " << before.toStdString();
        }
    }
    EXPECT_EQ(ServerKeyOf(u"http://H:81/x"_s), u"h:81"_s);
    EXPECT_EQ(ServerKeyOf(u"http://h/x"_s), u"h:-1"_s);
}

} // namespace
} // namespace quarrix
