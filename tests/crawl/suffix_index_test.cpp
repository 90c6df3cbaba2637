/*
 * Checks a suffix lookup that ignores case, first against hand-picked answers, then against a
 * plain search of a growing list. Texts go in through add, and anyEndsWith answers from those
 * added so far, so each test builds its own index and the order of adds and questions matters.
 */
#include "crawl/suffix_index.h"
#include "support/readable_values.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;

struct SuffixCase {
    QString ending;
    bool found;
};

TEST(SuffixIndexTest, FindsEarlierTextsEndingWithALinkIgnoringCase) {
    SuffixIndex index;
    index.add(u"dir/a.mp3"_s);
    index.add(u"http://h.example/www/a/x.html"_s);
    index.add(u"b.MP3"_s);
    // A match needs no path boundary, so mp3 alone is found, but an ending longer than the text it
    // resembles is not.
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

TEST(SuffixIndexTest, EmptyIndexHoldsNothing) {
    SuffixIndex index;
    // An empty ending matches only once something is held, even if that is itself an empty text.
    EXPECT_FALSE(index.anyEndsWith(QString()));
    index.add(QString());
    EXPECT_TRUE(index.anyEndsWith(QString()));
    EXPECT_FALSE(index.anyEndsWith(u"a"_s));
}

// Past the first few thousand texts the index merges them into its array: every answer, taken
// between merges and across them, is the one a search of every text gives.
TEST(SuffixIndexTest, AgreesWithASearchOfEveryTextThroughManyAdds) {
    SuffixIndex index;
    QStringList added;
    // 7919 and 30011 share no factor, so no file number repeats within the 12000 adds and text(i +
    // 1) is still absent when asked for. As an example, text(3) is D3/F23757.mp3.
    const auto text = [](int i) { return u"D%1/F%2.mp3"_s.arg(i % 97).arg((i * 7919) % 30011); };
    for (int i = 0; i < 12000; ++i) {
        index.add(text(i));
        added.append(text(i).toLower());
        if (i % 1500 != 1499)
            continue;
        const QString endings[] = {
            text(i / 2).right(9), text(i + 1),       text(i).right(4), u"x"_s + text(i),
            u"/f1.mp3"_s,         text(3).toUpper(), u"d5/f"_s,        text(i).mid(1, 6)};
        for (const QString& ending : endings) {
            const bool expected = std::any_of(added.cbegin(), added.cend(), [&](const QString& t) {
                return t.endsWith(ending.toLower());
            });
            EXPECT_EQ(index.anyEndsWith(ending), expected) << i << ' ' << ending.toStdString();
        }
    }
    EXPECT_EQ(index.size(), 12000);
}

} // namespace
} // namespace quarrix
