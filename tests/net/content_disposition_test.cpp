/*
 * Runs Content-Disposition header values through ContentDispositionFileName and compares the
 * returned file name with the expected one, in a single table-driven test.
 */
#include "net/content_disposition.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(ContentDispositionTest, TheExtendedNameComesFirstThenThePlainOne) {
    // Headers are raw bytes, names are decoded text. The bytes E6 9B B2 are valid UTF-8 and give
    // 曲, while a lone E9 is not and is read as é. A path such as "../../etc/passwd" comes back
    // unchanged, so folders in a name are still there for the caller. A header without a file name
    // gives an empty string.
    const std::pair<QByteArray, QString> cases[] = {
        {"attachment; filename=\"song.mp3\"", u"song.mp3"_s},
        {"attachment; filename=song.mp3", u"song.mp3"_s},
        {"ATTACHMENT; FILENAME = \"a b.mp3\" ", u"a b.mp3"_s},
        {"attachment; filename=\"plain.mp3\"; filename*=UTF-8''%E6%9B%B2%20A.mp3", u"曲 A.mp3"_s},
        {"attachment; filename*=utf-8'ja'%E6%9B%B2.mp3; filename=\"plain.mp3\"", u"曲.mp3"_s},
        {"attachment; filename*=iso-8859-1''caf%E9.mp3", u"café.mp3"_s},
        // An extended value this cannot read leaves the plain one.
        {"attachment; filename*=koi8-r''%C1.mp3; filename=\"plain.mp3\"", u"plain.mp3"_s},
        {"attachment; filename*=UTF-8%E6.mp3; filename=\"plain.mp3\"", u"plain.mp3"_s},
        {"attachment; filename=\"a\\\"b;c.mp3\"", u"a\"b;c.mp3"_s},
        {"attachment; filename=\"\xE6\x9B\xB2.mp3\"", u"曲.mp3"_s},
        {"attachment; filename=\"caf\xE9.mp3\"", u"café.mp3"_s},
        {"attachment; filename=\"../../etc/passwd\"", u"../../etc/passwd"_s},
        {"inline", u""_s},
        {"attachment; name=\"x.mp3\"", u""_s},
        {"", u""_s},
        {"attachment; filename=\"unclosed.mp3", u"unclosed.mp3"_s},
    };
    for (const auto& [header, name] : cases)
        EXPECT_EQ(ContentDispositionFileName(header), name) << header.constData();
}

} // namespace
} // namespace quarrix
