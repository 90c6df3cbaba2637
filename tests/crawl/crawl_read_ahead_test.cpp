// Pages asked for ahead change when the answers come, never what the crawl makes of them: the
// rows, the pages visited and their order, the messages and the counts are those of one page at
// a time, also on a site of repeats and cycles whose server answers in its own order.
#include "core/program_settings.h"
#include "core/transfer_parallelism.h"
#include "crawl/generation_fixture.h"
#include "support/repeating_site.h"

#include <QSet>
#include <algorithm>
#include <string>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::anchors;

// What a generation left for the user to see.
struct Listing {
    int result = 0;
    QStringList rows;     // every field of every row
    QStringList messages; // title and text of each box
    QString status;
    QString count;
    qsizetype hidden = 0;
    bool operator==(const Listing&) const = default;
};

void PrintTo(const Listing& listing, std::ostream* out) {
    *out << "result " << listing.result << ", " << listing.rows.size() << " rows, "
         << listing.messages.size() << " messages, status \"" << listing.status.toStdString()
         << "\", count " << listing.count.toStdString() << ", hidden " << listing.hidden;
}

// Where two lists part, for a message shorter than both lists.
std::string FirstDifference(const QStringList& seen, const QStringList& wanted) {
    for (qsizetype i = 0; i < std::max(seen.size(), wanted.size()); ++i) {
        const QString a = seen.value(i, u"(none)"_s);
        const QString b = wanted.value(i, u"(none)"_s);
        if (a != b)
            return QStringLiteral("at %1: %2 instead of %3").arg(i).arg(a, b).toStdString();
    }
    return {};
}

// Restores the transfers a run keeps going when a test has changed them.
struct ParallelTransfersScope {
    explicit ParallelTransfersScope(int total) { SetParallelTransfers(total); }
    ~ParallelTransfersScope() { SetParallelTransfers(kDefaultParallelTransfers); }
};

class CrawlReadAheadTest : public test::GenerationFixture {
protected:
    // A link that cannot be reached is not asked again: its waits would only slow the test.
    CrawlReadAheadTest() { OverrideProgramSetting(u"retries"_s, u"0"_s); }
    ~CrawlReadAheadTest() override { ClearProgramSettingOverrides(); }

    Listing crawl(ListMode mode, int parallel, const test::TestSite& server) {
        ParallelTransfersScope transfers(parallel);
        messages.shown.clear();
        const qsizetype requestsBefore = server.seen().size();
        Listing listing;
        listing.result = generate(mode);
        for (const FileListRow& row : fileList.lstUrl_All.rows()) {
            QStringList fields;
            for (int field = 0; field < kFileRowFieldCount; ++field)
                fields.append(row[field]);
            listing.rows.append(fields.join(u'\t'));
        }
        for (const test::ShownMessage& shown : messages.shown)
            listing.messages.append(shown.title + u": "_s + shown.text);
        listing.status = runStatus().statusText;
        listing.count = fileList.lblUrl_All_Cnt.caption();
        listing.hidden = generator.hiddenDuplicates();
        QSet<int> ports;
        const QList<test::SeenRequest> seen = server.seen();
        for (qsizetype i = requestsBefore; i < seen.size(); ++i)
            ports.insert(seen[i].remotePort);
        lastConnections = ports.size();
        return listing;
    }

    qsizetype lastConnections = 0;
};

struct ReadAheadCase {
    const char* name;
    ListMode mode;
    bool delays;
    bool dispModify; // the files' dates and sizes asked for too
};

TEST_F(CrawlReadAheadTest, ListsWhatOnePageAtATimeLists) {
    test::BuildRepeatingSite(site, false);
    test::TestSite slowSite;
    test::BuildRepeatingSite(slowSite, true);
    const ReadAheadCase cases[] = {
        {"files", ListMode::Files, false, false},
        {"files, dates and sizes, answers out of order", ListMode::Files, true, true},
        {"child pages", ListMode::ChildPages, false, false},
        {"child pages, answers out of order", ListMode::ChildPages, true, false},
    };
    for (const ReadAheadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TestSite& server = c.delays ? slowSite : site;
        useRow({.root = server.url(u"/s/p0.html"_s), .depth = u"3"_s, .dispModify = c.dispModify});
        const Listing one = crawl(c.mode, 1, server);
        const Listing ahead = crawl(c.mode, kDefaultParallelTransfers, server);
        // Without delays a busy machine may see each answer before the next request: one
        // connection then serves all, and only the delayed site must show pages asked ahead.
        if (c.delays) {
            EXPECT_GT(lastConnections, 1) << "nothing was asked for ahead";
        }
        // The site gives the crawl something of every kind to get right.
        EXPECT_GT(one.rows.size(), c.mode == ListMode::Files ? 600 : 400);
        EXPECT_GE(one.messages.size(), 2);
        if (c.mode == ListMode::Files) {
            EXPECT_GT(one.hidden, 0);
        }
        EXPECT_EQ(ahead, one);
        EXPECT_EQ(FirstDifference(ahead.rows, one.rows), "");
        EXPECT_EQ(FirstDifference(ahead.messages, one.messages), "");
    }
}

// Pages whose links are read, not only the last level, are asked for before the crawl reaches
// them: the server sees more than one connection. Each is fetched once.
TEST_F(CrawlReadAheadTest, PagesWithChildrenAreAskedForAhead) {
    QStringList children;
    for (int n = 0; n < 8; ++n) {
        children.append(u"c%1.html"_s.arg(n));
        site.page(u"/c%1.html"_s.arg(n), anchors({u"g%1.html"_s.arg(n), u"c%1.mp3"_s.arg(n)}),
                  {.pieceBytes = 40, .pieceDelayMs = 5});
    }
    site.page(u"/index.html"_s, anchors(children));
    useRow({.root = site.url(u"/index.html"_s), .depth = u"2"_s});
    const Listing listing = crawl(ListMode::ChildPages, kDefaultParallelTransfers, site);
    EXPECT_EQ(listing.rows.size(), 1 + 8 + 8);
    EXPECT_GT(lastConnections, 1);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(site.requests(u"/c%1.html"_s.arg(n)), 1) << n;
    EXPECT_EQ(site.requests(u"/g0.html"_s), 0);
}

// Pages asked ahead and the files' header queries to one server share its one share: the server
// never has more requests at once than that, whatever the total, and every file still gets its
// row with its date.
TEST_F(CrawlReadAheadTest, PagesAndHeaderQueriesShareTheServersShare) {
    const test::Reply slow{.lastModified = "Tue, 10 May 2011 04:30:00 GMT", .answerDelayMs = 15};
    for (const int parallel : {2, 8, 16}) {
        SCOPED_TRACE(parallel);
        // A server for each total, so each count starts at nothing.
        test::TestSite counted;
        QStringList children;
        for (int n = 0; n < 12; ++n) {
            children.append(u"c%1.html"_s.arg(n));
            QStringList files;
            for (int k = 0; k < 6; ++k) {
                files.append(u"f%1_%2.mp3"_s.arg(n).arg(k));
                counted.file(u"/"_s + files.back(), "x", slow);
            }
            counted.page(u"/"_s + children.back(), anchors(files), slow);
        }
        counted.page(u"/index.html"_s, anchors(children), slow);
        useRow({.root = counted.url(u"/index.html"_s), .depth = u"1"_s, .dispModify = true});
        const Listing listing = crawl(ListMode::Files, parallel, counted);
        EXPECT_EQ(listing.rows.size(), 12 * 6);
        const QStringList dates = column(FileRowModified);
        EXPECT_TRUE(dates.value(0).startsWith(u"2011/05/10"_s)) << dates.value(0).toStdString();
        EXPECT_EQ(dates.count(dates.value(0)), 12 * 6);
        {
            ParallelTransfersScope transfers(parallel);
            EXPECT_LE(counted.mostAtOnce(), ParallelTransfersPerHost());
        }
        // Something was asked for beside something else: the bound was put to the test.
        EXPECT_GE(counted.mostAtOnce(), 2);
    }
}

// Cancel ends the generation while pages asked have not answered (and would not before the
// site stops); the rows found so far stay and nothing of those pages is listed.
TEST_F(CrawlReadAheadTest, CancelLeavesPagesAskedAheadUnanswered) {
    QStringList links{u"first.html"_s};
    for (int n = 0; n < 6; ++n) {
        links.append(u"stalled%1.html"_s.arg(n));
        site.page(u"/stalled%1.html"_s.arg(n), anchors({u"s%1.mp3"_s.arg(n)}), {.stallAfter = 10});
    }
    site.page(u"/index.html"_s, anchors(links + QStringList{u"r.mp3"_s}))
        .page(u"/first.html"_s, anchors({u"a.mp3"_s}));
    useRow({.root = site.url(u"/index.html"_s), .depth = u"1"_s});
    yields.onYield = [&](int) {
        const FileListBox& box = fileList.lstUrl_All;
        // A loaded machine may reach the click before any stalled page was asked for.
        if (box.count() == 2 && box.row(1)[FileRowLink] == u"a.mp3"_s &&
            site.requests(u"/stalled0.html"_s) >= 1 && !runState().CancelRequested)
            cmdCancel_Click();
    };
    const Listing listing = crawl(ListMode::Files, kDefaultParallelTransfers, site);
    EXPECT_EQ(listing.result, GenerationDone);
    EXPECT_EQ(column(FileRowLink), (QStringList{u"r.mp3"_s, u"a.mp3"_s}));
    EXPECT_TRUE(listing.messages.isEmpty());
    EXPECT_EQ(listing.status, kCancelledStatus);
    EXPECT_GE(site.requests(u"/stalled0.html"_s), 1);
}

} // namespace
} // namespace quarrix
