// Modified times and sizes of listed files come from the server's headers; the date filter leaves
// out files older than its day count.
#include "core/transfer_parallelism.h"
#include "crawl/generation_fixture.h"
#include "support/file_rows.h"

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::anchors;
using test::Reply;

class FileRowHeadersTest : public test::GenerationFixture {
protected:
    FileRowHeadersTest() {
        // The clock shows GMT: 2011/05/10 12:00:00 for the local 21:00 of the fixture's clock.
        appSettings().gmtUse = 1;
        appSettings().gmtDiff = 9;
    }
    // The modified-time and size fields of the row whose link is `link`, "" when not listed.
    QString fields(const QString& link) const {
        for (const FileListRow& row : fileList.lstUrl_All.rows()) {
            if (row[FileRowLink] == link)
                return row[FileRowModified] + u'|' + row[FileRowSize];
        }
        return QString();
    }
};

TEST_F(FileRowHeadersTest, SizesAreRoundedUpKilobytesRightAligned) {
    site.page("/index.html", anchors({"small.mp3", "large.mp3", "unsized.mp3", "empty.mp3"}))
        .file("/small.mp3", QByteArray(1500, 'x'))
        .file("/large.mp3", QByteArray(2'000'000, 'x'))
        .file("/unsized.mp3", QByteArray(10, 'x'), {.chunked = true})
        .file("/empty.mp3", QByteArray());
    useRow({.root = site.url("/index.html"), .dispModify = true});
    generate();
    EXPECT_EQ(fields(u"small.mp3"_s), u"-|     2"_s);
    EXPECT_EQ(fields(u"large.mp3"_s), u"-| 2,000"_s);
    EXPECT_EQ(fields(u"unsized.mp3"_s), u"-|     -"_s);
    EXPECT_EQ(fields(u"empty.mp3"_s), u"-|     0"_s);
}

TEST_F(FileRowHeadersTest, WithoutAskingTheServerNoHeaderIsRequested) {
    site.page("/index.html", anchors({"small.mp3"})).file("/small.mp3", QByteArray(1500, 'x'));
    useRow({.root = site.url("/index.html"), .dispModify = false});
    generate();
    EXPECT_EQ(fields(u"small.mp3"_s), u"-|     -"_s);
    EXPECT_EQ(site.requests(u"/small.mp3"_s), 0);
}

struct FilterCase {
    const char* name;
    const char* days;
    bool modify;
    QStringList listed;
};

// The case as the name of its test.
void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class DateFilterTest : public FileRowHeadersTest, public testing::WithParamInterface<FilterCase> {};

// A file 30 hours old falls before a one-day threshold; a file without a date is never left out.
TEST_P(DateFilterTest, LeavesOutFilesOlderThanTheDays) {
    const FilterCase& c = GetParam();
    site.page("/index.html", anchors({"old.mp3", "fresh.mp3", "undated.mp3", "edge.mp3"}))
        .file("/old.mp3", "o", {.lastModified = "Mon, 09 May 2011 06:00:00 GMT"})
        .file("/fresh.mp3", "f", {.lastModified = "Tue, 10 May 2011 06:00:00 GMT"})
        .file("/undated.mp3", "u")
        .file("/edge.mp3", "e", {.lastModified = "Tue, 10 May 2011 00:00:00 GMT"});
    useRow({.root = site.url("/index.html"),
            .dispModify = true,
            .modify = c.modify,
            .date = QString::fromLatin1(c.days)});
    generate();
    EXPECT_EQ(links(), c.listed);
    if (c.listed.contains(u"fresh.mp3"_s)) {
        EXPECT_EQ(fields(u"fresh.mp3"_s), u"2011/05/10 06:00:00|     1"_s);
        EXPECT_EQ(fields(u"undated.mp3"_s), u"-|     1"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateFilterTest,
    testing::Values(
        FilterCase{"OneDay", " 1", true, {u"fresh.mp3"_s, u"undated.mp3"_s, u"edge.mp3"_s}},
        // The threshold lies exactly on edge.mp3's time, which stays.
        FilterCase{"HalfDay", " 0.5", true, {u"fresh.mp3"_s, u"undated.mp3"_s, u"edge.mp3"_s}},
        FilterCase{"LessThanHalfADay", "0.4", true, {u"fresh.mp3"_s, u"undated.mp3"_s}},
        FilterCase{
            "TwoDays", "2", true, {u"old.mp3"_s, u"fresh.mp3"_s, u"undated.mp3"_s, u"edge.mp3"_s}},
        FilterCase{
            "NoDays", "", true, {u"old.mp3"_s, u"fresh.mp3"_s, u"undated.mp3"_s, u"edge.mp3"_s}},
        // A row without a day count shows three spaces in the box: blank still means every file.
        FilterCase{"BlankDays",
                   "   ",
                   true,
                   {u"old.mp3"_s, u"fresh.mp3"_s, u"undated.mp3"_s, u"edge.mp3"_s}},
        FilterCase{"FilterOff",
                   " 1",
                   false,
                   {u"old.mp3"_s, u"fresh.mp3"_s, u"undated.mp3"_s, u"edge.mp3"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

// The modified time is shown in the zone of the clock.
TEST_F(FileRowHeadersTest, ModifiedTimesFollowTheClockZone) {
    appSettings().gmtUse = 0;
    site.page("/index.html", anchors({"fresh.mp3"}))
        .file("/fresh.mp3", "f", {.lastModified = "Tue, 10 May 2011 04:30:00 GMT"});
    useRow({.root = site.url("/index.html"), .dispModify = true});
    generate();
    EXPECT_EQ(fields(u"fresh.mp3"_s), u"2011/05/10 13:30:00|     1"_s);
}

// Several servers' answers at once list the rows one answer at a time lists, in link order, with
// one request per file for both columns.
TEST_F(FileRowHeadersTest, QueriesUnderWayTogetherListWhatOneAtATimeLists) {
    QStringList hrefs;
    for (int i = 0; i < 14; ++i) {
        const QString name = u"f%1.mp3"_s.arg(i);
        const QByteArray date = i % 3 == 0 ? "Mon, 02 May 2011 06:00:00 GMT" // left out
                                           : "Tue, 10 May 2011 06:00:00 GMT";
        site.file(u"/"_s + name, QByteArray(1000 * i, 'x'), {.lastModified = date});
        hrefs.append(name);
    }
    // An answer that takes a detour, one with no file and a link given twice.
    site.redirect(u"/moved.mp3"_s, u"/f1.mp3"_s);
    hrefs.insert(1, u"moved.mp3"_s);
    hrefs.insert(4, u"gone.mp3"_s);
    hrefs.append(u"f2.mp3"_s);
    site.page("/index.html", anchors(hrefs));
    useRow({.root = site.url("/index.html"), .dispModify = true, .modify = true, .date = " 1"});

    QList<QStringList> listed;
    for (const int parallel : {1, kDefaultParallelTransfers}) {
        SetParallelTransfers(parallel);
        generate();
        listed.append(test::RowTexts(fileList.lstUrl_All));
    }
    SetParallelTransfers(kDefaultParallelTransfers);

    EXPECT_EQ(listed[1], listed[0]);
    EXPECT_EQ(links(), QStringList({u"moved.mp3"_s, u"f1.mp3"_s, u"f2.mp3"_s, u"gone.mp3"_s,
                                    u"f4.mp3"_s, u"f5.mp3"_s, u"f7.mp3"_s, u"f8.mp3"_s,
                                    u"f10.mp3"_s, u"f11.mp3"_s, u"f13.mp3"_s}));
    EXPECT_EQ(fields(u"f5.mp3"_s), u"2011/05/10 06:00:00|     5"_s);
    // f1.mp3 also answers for the link that is sent on to it.
    for (const QString& href : hrefs)
        EXPECT_EQ(site.requests(u"/"_s + href), href == u"f1.mp3"_s ? 4 : 2) << href.toStdString();
}

} // namespace
} // namespace quarrix
