#include "net/link_text.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(LinkTextTest, ReadsReferencesAsABrowserDoesAndDropsControlCharacters) {
    const struct {
        QString raw;
        QString link;
    } cases[] = {
        {u"q.mp3?id=1&amp;x=2.mp3"_s, u"q.mp3?id=1&x=2.mp3"_s},
        {u"q.mp3?id=1&#38;x=2&#x26;y=3&#X26;z"_s, u"q.mp3?id=1&x=2&y=3&z"_s},
        {u"&lt;&gt;&quot;&apos;&eacute;&Eacute;&nbsp;&copy;&#12354;&#x1F600;"_s,
         u"<>\"'éÉ\u00A0©あ"_s + QString::fromUcs4(U"\U0001F600")},
        // Only one pass: an escaped reference stays a reference.
        {u"a&amp;amp;b"_s, u"a&amp;b"_s},
        // Unknown names, names without ";" and a lone "&" are text.
        {u"a&bogus;b&amp&c=1&&#;&#x;"_s, u"a&bogus;b&amp&c=1&&#;&#x;"_s},
        {u"&#0;&#xD800;&#x110000;&#99999999999;"_s, u"\uFFFD\uFFFD\uFFFD\uFFFD"_s},
        {u"old.mp3"_s + QChar(0) + u".mp3"_s, u"old.mp3.mp3"_s},
        {u"a\tb\r\nc\x1F\x7F"
         u"d.mp3"_s,
         u"abcd.mp3"_s},
        // A reference to a control character is removed as the character itself would be.
        {u"x&#9;y&#0;&#x0A;&#127;z"_s, u"xy\uFFFDz"_s},
        {u"&#x09;&#10;.."_s, u".."_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkText(c.raw), c.link) << c.raw.toStdString();
}

} // namespace
} // namespace quarrix
