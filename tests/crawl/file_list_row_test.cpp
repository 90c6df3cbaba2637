/*
 * Checks the text side of a file list row: how a content length becomes the size field, and how a
 * whole row turns into tab-separated text and back. One parameterized test covers the sizes. The
 * row tests compare the text of each kind of row, then parse that text and expect an equal row.
 */
#include "crawl/file_list_row.h"
#include "support/file_rows.h"
#include "support/readable_values.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::PrintTo;

struct SizeCase {
    const char* name;
    QString contentLength;
    QString field;
};

class SizeFieldTextTest : public testing::TestWithParam<SizeCase> {};

// The length is divided by 1000 and rounded towards positive infinity: 1001 gives 1.001 and so 2,
// but -1500 gives -1.5 and so -1. Blanks on the left fill the field to six characters, and a
// longer result stays whole.
TEST_P(SizeFieldTextTest, KilobytesRoundedUpRightAligned) {
    EXPECT_EQ(SizeFieldText(GetParam().contentLength), GetParam().field);
}

// A null length gives a hyphen while text that is not a number gives 0, so the two stay distinct
// in the list.
INSTANTIATE_TEST_SUITE_P(Lengths, SizeFieldTextTest,
                         testing::Values(SizeCase{"NoSize", QString(), u"     -"_s},
                                         SizeCase{"Zero", u"0"_s, u"     0"_s},
                                         SizeCase{"OneByte", u"1"_s, u"     1"_s},
                                         SizeCase{"RoundsUp", u"1500"_s, u"     2"_s},
                                         SizeCase{"Exact", u"1000"_s, u"     1"_s},
                                         SizeCase{"JustAbove", u"1001"_s, u"     2"_s},
                                         SizeCase{"Grouped", u"2000000"_s, u" 2,000"_s},
                                         SizeCase{"SixCharacters", u"99999000"_s, u"99,999"_s},
                                         SizeCase{"LongerNotCut", u"1000000000"_s, u"1,000,000"_s},
                                         // A server's length beyond every integer type.
                                         SizeCase{"Huge", u"1000000000000000000000000"_s,
                                                  u"1,000,000,000,000,000,000,000"_s},
                                         SizeCase{"Negative", u"-1500"_s, u"    -1"_s},
                                         SizeCase{"NotANumber", u"abc"_s, u"     0"_s}),
                         test::CaseName());

// A row's text is what a person copies and finds: each kind of row keeps its own number of fields.
TEST(FileListRowTest, RowTextsHaveTheirFieldCounts) {
    const FileListRow crawl = CrawlFileRow(u"-"_s, u"     2"_s, u"a.mp3"_s, u"http://h/d"_s,
                                           u"http://h/d/p"_s, u"http://h/d/a.mp3"_s);
    const struct {
        const char* what;
        FileListRow row;
        QString text;
    } cases[] = {
        {"crawl", crawl, u"\t-\t     2\ta.mp3\thttp://h/d\thttp://h/d/p\thttp://h/d/a.mp3"_s},
        {"child page",
         ChildPageRow(u"p.html"_s, u"http://h"_s, u"http://h/"_s, u"http://h/p.html"_s),
         u"\t\t    -\tp.html\thttp://h\thttp://h/\thttp://h/p.html"_s},
        {"address only", AddressOnlyRow(u"http://h/x"_s), u"\t\t\thttp://h/x\t\thttp://h/x"_s},
        {"note", NoteRow(u"ＵＲＬ リスト生成中・・・"_s), u"ＵＲＬ リスト生成中・・・"_s},
        {"empty note", NoteRow(QString()), QString()},
    };
    // Both directions are checked. An address-only text has six fields and a note has one, against
    // seven for the others, and parsing must still give back an equal row.
    for (const auto& c : cases) {
        EXPECT_EQ(c.row.text(), c.text) << c.what;
        EXPECT_EQ(FileListRow::FromText(c.text), c.row) << c.what;
    }
}

TEST(FileListRowTest, FromTextPadsMissingFieldsAndDropsFieldsAfterTheSeventh) {
    const FileListRow marked = FileListRow::FromText(u"o\t1\t2\t3\t4\t5\t6\t"_s);
    EXPECT_EQ(marked[FileRowMark], u"o"_s);
    EXPECT_EQ(marked[FileRowAbsolute], u"6"_s);
    EXPECT_EQ(marked.text(), u"o\t1\t2\t3\t4\t5\t6\t"_s);

    // Of nine pieces seven are kept, yet the text still ends with a tab: everything after the
    // seventh field shrinks to that one tab.
    const FileListRow longer = FileListRow::FromText(u"0\t1\t2\t3\t4\t5\t6\t7\t8"_s);
    EXPECT_EQ(longer[FileRowAbsolute], u"6"_s);
    EXPECT_EQ(longer.text(), u"0\t1\t2\t3\t4\t5\t6\t"_s);

    // Reading a field the text did not have must give an empty string.
    const FileListRow shorter = FileListRow::FromText(u"a\tb"_s);
    EXPECT_EQ(shorter[1], u"b"_s);
    EXPECT_EQ(shorter[FileRowLink], QString());
}

} // namespace
} // namespace quarrix
