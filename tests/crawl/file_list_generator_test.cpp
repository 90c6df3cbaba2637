#include "crawl/generation_fixture.h"
#include "net/page_fetch.h"
#include "support/file_rows.h"

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::anchors;

class FileListGeneratorTest : public test::GenerationFixture {
protected:
    // The root links p1 and p2; p1 links q1; every page links one file of its own, and the
    // children link back to the root.
    void buildTree() {
        site.page("/index.html", anchors({"r.mp3", "p1.html", "p2.html"}))
            .page("/p1.html", anchors({"index.html", "q1.html", "p1.mp3"}))
            .page("/p2.html", anchors({"p2.mp3", "index.html"}))
            .page("/q1.html", anchors({"q1.mp3"}));
    }
};

struct DepthCase {
    const char* name;
    const char* depth;
    QStringList links;
};

// The case as the name of its test.
void PrintTo(const DepthCase& c, std::ostream* out) {
    *out << c.name;
}

class DepthOrderTest : public FileListGeneratorTest,
                       public testing::WithParamInterface<DepthCase> {};

// Children come before the page that links to them; only the root's own files come first.
TEST_P(DepthOrderTest, ListsTheFilesOfDeeperPagesBeforeTheirParents) {
    buildTree();
    useRow({.root = site.url("/index.html"), .depth = QString::fromLatin1(GetParam().depth)});
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(links(), GetParam().links);
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), QString::number(GetParam().links.size()));
    EXPECT_EQ(fileList.lstUrl_All.selectedCount(), fileList.lstUrl_All.count());
    EXPECT_TRUE(messages.shown.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Depths, DepthOrderTest,
    testing::Values(DepthCase{"Zero", "0", {u"r.mp3"_s}}, DepthCase{"Empty", "", {u"r.mp3"_s}},
                    DepthCase{"One", "1", {u"r.mp3"_s, u"p1.mp3"_s, u"p2.mp3"_s}},
                    DepthCase{"Two", "2", {u"r.mp3"_s, u"q1.mp3"_s, u"p1.mp3"_s, u"p2.mp3"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileListGeneratorTest, AFileRowNamesItsLinkPageAndAddress) {
    site.page("/a/index.html", anchors({"sub/x.mp3"}));
    useRow({.root = site.url("/a/index.html")});
    generate();
    ASSERT_EQ(fileList.lstUrl_All.count(), 1);
    EXPECT_EQ(fileList.lstUrl_All.row(0),
              CrawlFileRow(u"-"_s, kNoFileSize, u"sub/x.mp3"_s, site.url("/a"),
                           site.url("/a/index.html"), site.url("/a/sub/x.mp3")));
    EXPECT_EQ(generator.txtUrl_RootBase.text(), site.url("/a"));
}

// A page's file links are taken against its base element, else against the directory it came
// from after redirects.
TEST_F(FileListGeneratorTest, FileLinksFollowThePagesBase) {
    const QString cdn = u"http://cdn.example/s/"_s;
    site.page("/index.html", anchors({"based.html", "old/moved.html"}))
        .page("/based.html", u"<html><head><base href=\""_s + cdn + u"\"></head><body>"_s +
                                 anchors({"b.mp3"}) + u"</body></html>"_s)
        .redirect("/old/moved.html", "/new/target.html")
        .page("/new/target.html", anchors({"t.mp3"}));
    useRow({.root = site.url("/index.html")});
    generate();
    EXPECT_EQ(
        fileList.lstUrl_All.rows(),
        (QList<FileListRow>{CrawlFileRow(u"-"_s, kNoFileSize, u"b.mp3"_s, cdn,
                                         site.url("/based.html"), cdn + u"b.mp3"_s),
                            CrawlFileRow(u"-"_s, kNoFileSize, u"t.mp3"_s, site.url("/new"),
                                         site.url("/old/moved.html"), site.url("/new/t.mp3"))}));
}

// Within one generation every page is read once, although the crawl reads a page's links and its
// files separately: also the root that children link back to, a page linked twice or in other
// letters, and a page reached through a redirect.
TEST_F(FileListGeneratorTest, FetchesEachPageOnce) {
    buildTree();
    site.page("/p1.html",
              anchors({"index.html", "q1.html", "P1.HTML", "p1.html#top", "moved.html", "p1.mp3"}))
        .redirect("/moved.html", "/target.html")
        .page("/target.html", anchors({"target.html", "t.mp3"}));
    useRow({.root = site.url("/index.html"), .depth = u"3"_s});
    generate();
    // p1's link back to the root, at depth 3, reaches p2 before the root's own link to it does.
    EXPECT_EQ(links(),
              (QStringList{u"r.mp3"_s, u"p2.mp3"_s, u"q1.mp3"_s, u"t.mp3"_s, u"p1.mp3"_s}));
    for (const char* path :
         {"/index.html", "/p1.html", "/p2.html", "/q1.html", "/moved.html", "/target.html"})
        EXPECT_EQ(site.requests(QString::fromLatin1(path)), 1) << path;
    EXPECT_EQ(site.requests(u"/P1.HTML"_s), 0);

    // A second generation reads them afresh.
    generate();
    EXPECT_EQ(site.requests(u"/p1.html"_s), 2);
}

TEST_F(FileListGeneratorTest, TheCrawlKeepsTheSettingsTheRowHadWhenItStarted) {
    buildTree();
    useRow({.root = site.url("/index.html"), .depth = u"3"_s});
    // Edits that reach the controls while the crawl lets events run change nothing of it.
    yields.onYield = [this](int) {
        urlList.controls.cmbDepth.setText(u"1"_s);
        urlList.controls.cmbFilePattern.setText(u".pdf"_s);
        urlList.controls.ChkOnlyInSite.setChecked(true);
    };
    generate();
    yields.onYield = nullptr;
    const QStringList changedMidway = links();

    useRow({.root = site.url("/index.html"), .depth = u"3"_s});
    generate();
    EXPECT_EQ(changedMidway, links());
    EXPECT_FALSE(changedMidway.isEmpty());
}

// A page that could not be fetched is not asked for again in the same generation, whichever
// page links to it and at whatever depth.
TEST_F(FileListGeneratorTest, AFailedPageIsAskedForOnce) {
    site.page("/index.html", anchors({"gone.html", "p1.html", "p2.html"}))
        .page("/p1.html", anchors({"gone.html", "p1.mp3"}))
        .page("/p2.html", anchors({"p1.html", "gone.html", "p2.mp3"}))
        .status("/gone.html", 404);
    const int perFetch = [&] {
        QString text;
        QString finalUrl;
        FetchPage(site.url("/gone.html"), text, finalUrl);
        return site.requests(u"/gone.html"_s);
    }();
    for (const char* depth : {"1", "2", "3"}) {
        useRow({.root = site.url("/index.html"), .depth = QString::fromLatin1(depth)});
        const int before = site.requests(u"/gone.html"_s);
        generate();
        EXPECT_EQ(site.requests(u"/gone.html"_s) - before, perFetch) << "depth " << depth;
        EXPECT_EQ(links(), (QStringList{u"p1.mp3"_s, u"p2.mp3"_s})) << "depth " << depth;
    }
}

// Pages below the depth are read only for their files, one after another: several are asked for
// at once, each once, and the rows keep their order.
TEST_F(FileListGeneratorTest, PagesBelowTheDepthAreAskedForTogether) {
    QStringList pages;
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        pages.append(name + u".html"_s);
        // A slow page keeps its connection busy while the next ones are asked for.
        site.page(u'/' + name + u".html"_s, anchors({name + u".mp3"_s}),
                  {.pieceBytes = 64, .pieceDelayMs = 20});
    }
    pages.append(u"C1.html"_s); // the same page as c1.html, never asked for
    site.page("/index.html", anchors(pages));
    useRow({.root = site.url("/index.html")});
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(links(), (QStringList{u"c1.mp3"_s, u"c2.mp3"_s, u"c3.mp3"_s, u"c4.mp3"_s, u"c5.mp3"_s,
                                    u"c6.mp3"_s, u"c7.mp3"_s, u"c8.mp3"_s}));
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(site.requests(QStringLiteral("/c%1.html").arg(i)), 1) << i;
    EXPECT_EQ(site.requests(u"/C1.html"_s), 0);
    EXPECT_GT(site.connections(), 2);
}

// A link hides every later link it ends with, ignoring case, wherever that is found.
TEST_F(FileListGeneratorTest, AFileIsListedOnceForEveryLinkItEndsWith) {
    site.page("/index.html", anchors({"dir/a.mp3", "other/p1.html", "b.mp3"}))
        .page("/other/p1.html", anchors({"a.mp3", "A.MP3", "DIR/A.mp3", "xb.mp3", "b.mp3"}));
    useRow({.root = site.url("/index.html")});
    generate();
    EXPECT_EQ(links(), (QStringList{u"dir/a.mp3"_s, u"b.mp3"_s, u"xb.mp3"_s}));
}

TEST_F(FileListGeneratorTest, ChildPageModeListsTheSeedAndEachVisitedPage) {
    buildTree();
    useRow({.root = site.url("/index.html"), .depth = u"2"_s});
    EXPECT_EQ(generate(ListMode::ChildPages), GenerationDone);
    const QString root = site.url("/index.html");
    const QString top = site.url(QString()); // the directory of every page here
    EXPECT_EQ(fileList.lstUrl_All.rows(),
              (QList<FileListRow>{
                  ChildPageRow(root, top, QString(), root),
                  // The seed is not among the visited pages: a link back to it is a child too.
                  ChildPageRow(u"index.html"_s, top, site.url("/p1.html"), root),
                  ChildPageRow(u"q1.html"_s, top, site.url("/p1.html"), site.url("/q1.html")),
                  ChildPageRow(u"p1.html"_s, top, root, site.url("/p1.html")),
                  ChildPageRow(u"p2.html"_s, top, root, site.url("/p2.html")),
              }));
    // Nothing is asked of the server but the pages whose links are read.
    for (const char* file : {"/r.mp3", "/p1.mp3", "/q1.mp3", "/q1.html"})
        EXPECT_EQ(site.requests(QString::fromLatin1(file)), 0) << file;
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), u"5"_s);
    EXPECT_FALSE(fileList.mnuContext_List_Play.enabled());
    EXPECT_FALSE(fileList.mnuContext_List_Download_Kobetu.enabled());
    EXPECT_FALSE(runStatus().isEnabled(u"cmdAllDownload(0)"_s));

    // The next generation of files enables them again.
    generate(ListMode::Files);
    EXPECT_TRUE(fileList.mnuContext_List_Play.enabled());
    EXPECT_TRUE(fileList.mnuContext_List_Download_Kobetu.enabled());
    EXPECT_TRUE(runStatus().isEnabled(u"cmdAllDownload(0)"_s));
}

TEST_F(FileListGeneratorTest, WithoutPatternsTheRootItselfIsTheOneRowAndNothingIsFetched) {
    buildTree();
    useRow({.root = site.url("/index.html"), .subPattern = QString(), .filePattern = QString()});
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(fileList.lstUrl_All.rows(),
              QList<FileListRow>{AddressOnlyRow(site.url("/index.html"))});
    EXPECT_EQ(site.requests(u"/index.html"_s), 0);
}

// Without a sub-URL pattern the root is processed twice, the second time finding nothing new.
TEST_F(FileListGeneratorTest, WithoutASubPatternOnlyTheRootIsListed) {
    buildTree();
    useRow({.root = site.url("/index.html"), .subPattern = QString(), .depth = u"3"_s});
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(links(), QStringList{u"r.mp3"_s});
    EXPECT_EQ(site.requests(u"/index.html"_s), 1);
    EXPECT_EQ(site.requests(u"/p1.html"_s), 0);
}

TEST_F(FileListGeneratorTest, TheDateFormatModeKeepsItsRows) {
    buildTree();
    useRow({.root = site.url("/index.html")});
    urlList.controls.txtFileFormat.setText(u"http://h.example/{yyyymmdd}.mp3"_s);
    urlList.controls.cmbBefore[0].setText(u"1"_s);
    urlList.controls.cmbBefore[1].setText(u"2"_s);
    urlList.controls.Opt.select(1);
    const QList<FileListRow> dateRows = fileList.lstUrl_All.rows();
    ASSERT_EQ(dateRows.size(), 2);
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(fileList.lstUrl_All.rows(), dateRows);
    EXPECT_EQ(site.requests(u"/index.html"_s), 0);
}

struct NothingToDo {
    const char* name;
    bool withRow;
    const char* description;
    const char* message;
    const char* focus;
};

// The case as the name of its test.
void PrintTo(const NothingToDo& c, std::ostream* out) {
    *out << c.name;
}

class NothingToDoTest : public FileListGeneratorTest,
                        public testing::WithParamInterface<NothingToDo> {};

// Without a row or a root the list stays as it was.
TEST_P(NothingToDoTest, SaysWhatIsMissingAndLeavesTheList) {
    const NothingToDo& c = GetParam();
    if (c.withRow)
        useRow({.root = QString()});
    urlList.controls.txtDescription.setText(QString::fromUtf8(c.description));
    fileList.lstUrl_All.appendRow(NoteRow(u"earlier row"_s));
    EXPECT_EQ(generate(), GenerationNothing);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.message));
    EXPECT_EQ(messages.shown[0].title, u"Quarrix"_s);
    EXPECT_EQ(messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(focused, QStringList{QString::fromLatin1(c.focus)});
    EXPECT_EQ(test::RowTexts(fileList.lstUrl_All), QStringList{u"earlier row"_s});
    EXPECT_EQ(runStatus().statusText, QString());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NothingToDoTest,
    testing::Values(NothingToDo{"NoRow", false, "", "URL リストを選択して下さい。", "lstTargetUrl"},
                    NothingToDo{"NoRowButTyped", false, "typed",
                                "リストに追加（リストで右クリック→追加（下））後に入力して下さい。",
                                "lstTargetUrl"},
                    NothingToDo{"NoRoot", true, "", "URL が空白です！", "txtUrl_Root"}),
    [](const auto& info) { return std::string(info.param.name); });

// While the list is built the window is busy, the Cancel button shows and the status says so;
// afterwards all of it is undone.
TEST_F(FileListGeneratorTest, TheWindowIsBusyWhileTheListIsBuilt) {
    buildTree();
    useRow({.root = site.url("/index.html")});
    bool sawBusy = false;
    yields.onYield = [&](int) {
        const RunStatus& status = runStatus();
        if (!status.isEnabled(u"txtUrl_Root"_s) && status.cancelVisible &&
            status.statusText == u"リスト生成中・・・"_s)
            sawBusy = true;
    };
    runStatus().cancelCaption = u"キャンセル処理中"_s;
    runStatus().lblFile = u"stale"_s;
    generate();
    EXPECT_TRUE(sawBusy);
    const RunStatus& status = runStatus();
    EXPECT_TRUE(status.isEnabled(u"txtUrl_Root"_s));
    EXPECT_FALSE(status.cancelVisible);
    EXPECT_EQ(status.cancelCaption, u"キャンセル"_s);
    EXPECT_EQ(status.statusText, QString());
    EXPECT_EQ(status.lblFile, QString());
    EXPECT_FALSE(status.progressVisible);
    EXPECT_EQ(status.fileProgress, 0);
    EXPECT_EQ(status.overallProgress, 0);
}

} // namespace
} // namespace quarrix
