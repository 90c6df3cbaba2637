/*
 * Pins down how one row of the file list stores its fields and turns into tab-separated text, and
 * how a server's content length becomes the text of the size column. The rows are built by the
 * helpers for crawled files, child pages, bare addresses and notes, or parsed from text, and then
 * read back field by field. Copies and changed fields are compared with plain strings kept beside
 * the row, so a fault in the compact storage cannot hide in the expected values. Nothing here
 * needs a server or the generation fixture.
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
    // Kept as text because a length may exceed every integer type; QString() stands for no length
    // at all.
    QString contentLength;
    QString field;
};

class SizeFieldTextTest : public testing::TestWithParam<SizeCase> {};

// The unit is 1000 bytes, not 1024, and a started kilobyte counts: 1000 gives 1, 1001 gives 2.
// Rounding goes upward, not away from zero, so -1500 gives -1. Spaces pad the result to six
// characters.
TEST_P(SizeFieldTextTest, KilobytesRoundedUpRightAligned) {
    EXPECT_EQ(SizeFieldText(GetParam().contentLength), GetParam().field);
}

// A missing length and an unusable one differ: QString() shows a dash, while "abc" shows 0. Six
// characters is a minimum width, so 1000000000 gives the nine characters of 1,000,000 uncut.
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
    // Crawled and child page rows have six tabs and so seven fields, with an empty mark in front.
    // An address-only row has six fields, the address being the fourth and the sixth. A note has
    // no tab. The child page's size text is five characters wide, one less than the crawled row's.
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
    for (const auto& c : cases) {
        EXPECT_EQ(c.row.text(), c.text) << c.what;
        // Parsing has to restore the kind of row along with its fields, since a note and an
        // address-only row carry fewer of them.
        EXPECT_EQ(FileListRow::FromText(c.text), c.row) << c.what;
    }
}

TEST(FileListRowTest, FromTextPadsMissingFieldsAndDropsFieldsAfterTheSeventh) {
    const FileListRow marked = FileListRow::FromText(u"o\t1\t2\t3\t4\t5\t6\t"_s);
    EXPECT_EQ(marked[FileRowMark], u"o"_s);
    EXPECT_EQ(marked[FileRowAbsolute], u"6"_s);
    EXPECT_EQ(marked.text(), u"o\t1\t2\t3\t4\t5\t6\t"_s);

    // Nine fields go in; "7" and "8" are lost, but the tab after "6" stays, so the text ends as it
    // does for the eight-field row above.
    const FileListRow longer = FileListRow::FromText(u"0\t1\t2\t3\t4\t5\t6\t7\t8"_s);
    EXPECT_EQ(longer[FileRowAbsolute], u"6"_s);
    EXPECT_EQ(longer.text(), u"0\t1\t2\t3\t4\t5\t6\t"_s);

    const FileListRow shorter = FileListRow::FromText(u"a\tb"_s);
    EXPECT_EQ(shorter[1], u"b"_s);
    EXPECT_EQ(shorter[FileRowLink], QString());
}

// A row keeps its fields compactly (one byte a character where they allow it, the absolute
// address after its base, the base and page shared by the rows of a page): every field comes back
// as it went in, whatever its characters and length, and marking a row changes only its mark.
TEST(FileListRowTest, EveryFieldComesBackAsItWentIn) {
    // This is not valid UTF-16, so storage that went through UTF-8 would not give it back
    // unchanged.
    const QString lone = QString(QChar(0xD800)) + u"x"_s; // half a surrogate pair
    // Each case strains one storage choice. In "case differs from the base" the absolute address
    // may not be rebuilt from the base, or the host would come back as H. In "long fields" the
    // link has 20,005 characters and the page 309, so no length fits in one byte.
    const struct {
        const char* what;
        QString modified, size, link, base, page, absolute;
    } cases[] = {
        {"ascii", u"-"_s, kNoFileSize, u"f/a.mp3"_s, u"http://h/d/"_s, u"http://h/d/p.html"_s,
         u"http://h/d/f/a.mp3"_s},
        {"japanese link", u"2011/05/10 04:30:00"_s, u"     2"_s, u"番組/第1回.mp3"_s,
         u"http://h/d/"_s, u"http://h/d/一覧.html"_s, u"http://h/d/番組/第1回.mp3"_s},
        {"latin-1 only", u"-"_s, kNoFileSize, u"caf\u00e9.mp3"_s, u"http://h/"_s, u"http://h/"_s,
         u"http://h/caf\u00e9.mp3"_s},
        {"absolute elsewhere", u"-"_s, kNoFileSize, u"http://cdn/x.mp3"_s, u"http://h/d/"_s,
         u"http://h/d/"_s, u"http://cdn/x.mp3"_s},
        {"absolute is the base", QString(), QString(), u"."_s, u"http://h/d/"_s, QString(),
         u"http://h/d/"_s},
        {"no base", u"-"_s, kNoFileSize, u"a.mp3"_s, QString(), QString(), u"a.mp3"_s},
        {"case differs from the base", u"-"_s, kNoFileSize, u"a.mp3"_s, u"http://H/d/"_s,
         u"http://H/d/p"_s, u"http://h/d/a.mp3"_s},
        {"lone surrogate", u"-"_s, kNoFileSize, lone, u"http://h/"_s, u"http://h/"_s,
         u"http://h/"_s + lone},
        {"long fields", u"-"_s, QString(200, u'9'), u"a/"_s.repeated(10000) + u"x.mp3"_s,
         u"http://h/"_s, u"http://h/"_s + QString(300, u'p'),
         u"http://h/"_s + u"a/"_s.repeated(10000) + u"x.mp3"_s},
        {"tabs and nothing", QString(), QString(), u"\t"_s, QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileListRow row =
            CrawlFileRow(c.modified, c.size, c.link, c.base, c.page, c.absolute);
        const QString fields[] = {QString(), c.modified, c.size,    c.link,
                                  c.base,    c.page,     c.absolute};
        for (int i = 0; i < kFileRowFieldCount; ++i)
            EXPECT_EQ(row[i], fields[i]) << i;
        // One past the last position reads as empty instead of failing.
        EXPECT_EQ(row[kFileRowFieldCount], QString());
        // The row is not parsed back here: the link that is itself a tab is written unescaped, and
        // splitting the text would shift the fields after it.
        EXPECT_EQ(row.text(), QStringList(std::begin(fields), std::end(fields)).join(u'\t'));

        FileListRow copy = row;
        EXPECT_EQ(copy, row);
        copy.set(FileRowMark, u"o"_s);
        EXPECT_EQ(copy[FileRowMark], u"o"_s);
        for (int i = 1; i < kFileRowFieldCount; ++i)
            EXPECT_EQ(copy[i], fields[i]) << i;
        EXPECT_EQ(row[FileRowMark], QString()) << "the copy is a row of its own";
        // Assigning over a changed copy must also take back the mark.
        copy = row;
        EXPECT_EQ(copy, row);
    }
}

// Marking a finished file rewrites one field in place; every other field, and a second change
// after it, must come back as a row made with those fields from the start would give them.
TEST(FileListRowTest, SettingAFieldLeavesTheOthersAsTheyWere) {
    const struct {
        const char* what;
        FileListRow row;
    } rows[] = {
        {"crawled", CrawlFileRow(u"-"_s, kNoFileSize, u"f/a.mp3"_s, u"http://h/d/"_s,
                                 u"http://h/d/p.html"_s, u"http://h/d/f/a.mp3"_s)},
        {"japanese",
         CrawlFileRow(u"2011/05/10 04:30:00"_s, u"     2"_s, u"番組/第1回.mp3"_s, u"http://h/d/"_s,
                      u"http://h/d/一覧.html"_s, u"http://h/d/番組/第1回.mp3"_s)},
        {"absolute elsewhere",
         CrawlFileRow(u"-"_s, kNoFileSize, u"http://cdn/x.mp3"_s, u"http://h/d/"_s,
                      u"http://h/d/"_s, u"http://cdn/x.mp3"_s)},
        {"address only", AddressOnlyRow(u"http://h/list/"_s)},
        {"note", NoteRow(u"作成中"_s)},
        {"empty", FileListRow()},
    };
    // These empty a field, fit one byte a character, need wider characters, exceed 255 characters,
    // or begin with the base the crawled rows use, which matters where the absolute address is
    // kept relative to it.
    const QString texts[] = {QString(), u"o"_s, u"失敗"_s, QString(300, u'x'), u"http://h/d/z"_s};
    for (const auto& r : rows) {
        for (int position = 0; position < kFileRowFieldCount; ++position) {
            for (const QString& text : texts) {
                SCOPED_TRACE(testing::Message() << r.what << ", field " << position << ", "
                                                << text.left(20).toStdString());
                QString fields[kFileRowFieldCount];
                // The expected fields come from the untouched row, so changing the base, for
                // instance, must leave the absolute address as it was.
                for (int i = 0; i < kFileRowFieldCount; ++i)
                    fields[i] = i == position ? text : r.row[i];
                FileListRow row = r.row;
                row.set(position, text);
                for (int i = 0; i < kFileRowFieldCount; ++i)
                    EXPECT_EQ(row[i], fields[i]) << i;
                // The field count belongs to the kind of row: filling a later field of a note does
                // not raise it.
                EXPECT_EQ(row.textFields, r.row.textFields);
                // Three steps on, modulo seven, is never the same field: the link (3) is followed
                // by the absolute address (6), the base (4) by the mark (0). The new character
                // does not fit in one byte, so the second change also tests a row that held only
                // narrow text.
                const int other = (position + 3) % kFileRowFieldCount;
                row.set(other, u"再"_s);
                fields[other] = u"再"_s;
                for (int i = 0; i < kFileRowFieldCount; ++i)
                    EXPECT_EQ(row[i], fields[i]) << "after field " << other << ": " << i;
            }
        }
    }
}

} // namespace
} // namespace quarrix
