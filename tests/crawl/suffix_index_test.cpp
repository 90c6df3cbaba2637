/*
 * Checks a store of texts that answers whether one of them ends with a given string, ignoring
 * case.
 */
#include "crawl/suffix_index.h"
#include "support/readable_values.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

struct SuffixCase {
    QString ending;
    bool found;
};

// Endings are compared as plain characters, not path segments, so "mp3" matches "a.mp3". A query
// longer than the stored text, such as "x/dir/a.mp3", does not.
TEST(SuffixIndexTest, FindsEarlierTextsEndingWithALinkIgnoringCase) {
    SuffixIndex index;
    index.add(u"dir/a.mp3"_s);
    index.add(u"http://h.example/www/a/x.html"_s);
    index.add(u"b.MP3"_s);
    const SuffixCase cases[] = {
        {u"a.mp3"_s, true},        {u"A.MP3"_s, true},  {u"dir/a.mp3"_s, true},
        {u"x/dir/a.mp3"_s, false}, {u"c.mp3"_s, false}, {u"a/x.html"_s, true},
        {u"b.mp3"_s, true},        {u"mp3"_s, true},    {u"http://h.example/www/a/x.htm"_s, false},
        {QString(), true},
    };
    for (const SuffixCase& c : cases)
        EXPECT_EQ(index.anyEndsWith(c.ending), c.found) << c.ending.toStdString();
    EXPECT_EQ(index.size(), 3);
}

// The empty ending matches once anything is stored, even an empty text, but not before.
TEST(SuffixIndexTest, EmptyIndexHoldsNothing) {
    SuffixIndex index;
    EXPECT_FALSE(index.anyEndsWith(QString()));
    index.add(QString());
    EXPECT_TRUE(index.anyEndsWith(QString()));
    EXPECT_FALSE(index.anyEndsWith(u"a"_s));
}

} // namespace
} // namespace quarrix
