#include "crawl/generation_fixture.h"

#include <stdexcept>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::anchors;

class GenerationFailureTest : public test::GenerationFixture {
protected:
    // The root lists three files and links p1 and p2, which list two each.
    void buildSite() {
        site.page("/index.html", anchors({"r1.mp3", "r2.mp3", "r3.mp3", "p1.html", "p2.html"}))
            .page("/p1.html", anchors({"p1a.mp3", "p1b.mp3"}))
            .page("/p2.html", anchors({"p2a.mp3", "p2b.mp3"}));
    }
};

TEST_F(GenerationFailureTest, CancelKeepsTheRowsFoundSoFar) {
    buildSite();
    useRow({.root = site.url("/index.html")});
    yields.onYield = [&](int) {
        const FileListBox& box = fileList.lstUrl_All;
        if (box.count() == 2 && box.row(1)[FileRowLink] == u"r2.mp3"_s &&
            !runState().CancelRequested)
            cmdCancel_Click();
    };
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(links(), (QStringList{u"r1.mp3"_s, u"r2.mp3"_s}));
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), u"2"_s);
    EXPECT_EQ(fileList.lstUrl_All.selectedCount(), 2);
    EXPECT_EQ(site.requests(u"/p1.html"_s), 0);
    EXPECT_TRUE(messages.shown.isEmpty());
    const RunStatus& status = runStatus();
    EXPECT_FALSE(status.progressVisible);
    EXPECT_EQ(status.fileProgress, 0);
    EXPECT_EQ(status.overallProgress, 0);
    EXPECT_EQ(status.cancelCaption, u"キャンセル"_s);
    EXPECT_EQ(status.statusText, u"キャンセルしました"_s);

    // The next generation starts without the old request.
    yields.onYield = nullptr;
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_EQ(fileList.lstUrl_All.count(), 7);
    EXPECT_EQ(status.statusText, QString());
}

TEST_F(GenerationFailureTest, CancelInAChildPageStopsTheWholeCrawl) {
    buildSite();
    useRow({.root = site.url("/index.html")});
    yields.onYield = [&](int) {
        if (site.requests(u"/p1.html"_s) == 1 && !runState().CancelRequested)
            cmdCancel_Click();
    };
    EXPECT_EQ(generate(), GenerationDone);
    // p2 may have been asked for ahead, but nothing of it is listed.
    EXPECT_EQ(links(), (QStringList{u"r1.mp3"_s, u"r2.mp3"_s, u"r3.mp3"_s}));
}

// The seed page meets the bad pattern first: the message names the pattern as it was applied,
// and the list is emptied without a further message.
TEST_F(GenerationFailureTest, AnInvalidFilePatternIsShownAndEmptiesTheList) {
    buildSite();
    useRow({.root = site.url("/index.html"), .filePattern = u"(\\.mp3"_s});
    fileList.lstUrl_All.appendRow(NoteRow(u"earlier"_s));
    EXPECT_EQ(generate(), GenerationFailed);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text,
              u"正規表現でエラーが発生しました。記述方法を変更して下さい。\n\n(\\.mp3"_s);
    EXPECT_EQ(messages.shown[0].title, u"Quarrix"_s);
    EXPECT_TRUE(fileList.lstUrl_All.isEmpty());
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), QString());
    EXPECT_EQ(site.requests(u"/p1.html"_s), 0);
}

TEST_F(GenerationFailureTest, AnUnreadableRootPageEmptiesTheListWithoutAMessage) {
    useRow({.root = u"http://127.0.0.1:0/index.html"_s});
    fileList.lstUrl_All.appendRow(NoteRow(u"earlier"_s));
    EXPECT_EQ(generate(), GenerationFailed);
    EXPECT_TRUE(fileList.lstUrl_All.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The unreadable page is named once; its files cannot be read either, so the rest of its parent's
// links is left, while the crawl goes on with the grandparent's. Below the depth a page is only
// read for its files, so the depth reaches one further.
TEST_F(GenerationFailureTest, AnUnreachableChildPageIsNamedAndEndsItsParentsLinks) {
    const QString dead = u"http://127.0.0.1:0/dead.html"_s;
    site.page("/index.html", anchors({"r.mp3", "p1.html", "p2.html"}))
        .page("/p1.html", anchors({"good.html", dead, "after.html", "p1.mp3"}))
        .page("/good.html", anchors({"g.mp3"}))
        .page("/after.html", anchors({"a.mp3"}))
        .page("/p2.html", anchors({"p2.mp3"}));
    useRow({.root = site.url("/index.html"), .depth = u"3"_s});
    EXPECT_EQ(generate(), GenerationDone);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, dead);
    EXPECT_EQ(messages.shown[0].title, u"エラー発生"_s);
    EXPECT_EQ(links(), (QStringList{u"r.mp3"_s, u"g.mp3"_s, u"p1.mp3"_s, u"p2.mp3"_s}));
    // It may have been asked for ahead; what it answered is dropped, and it is not asked again.
    EXPECT_LE(site.requests(u"/after.html"_s), 1);
}

TEST_F(GenerationFailureTest, AnInvalidSubPatternIsReportedWithTheRootAddress) {
    buildSite();
    useRow({.root = site.url("/index.html"), .subPattern = u"(?:href"_s});
    // The root's files are listed; what the pattern would have found is missing.
    EXPECT_EQ(generate(), GenerationIncomplete);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, site.url("/index.html"));
    EXPECT_EQ(messages.shown[0].title, u"エラー発生"_s);
    EXPECT_EQ(links(), (QStringList{u"r1.mp3"_s, u"r2.mp3"_s, u"r3.mp3"_s}));
}

// An unexpected error outside the crawl of a page fails the generation with its description; one
// inside a child page's crawl is reported with that page and the crawl goes on.
TEST_F(GenerationFailureTest, UnexpectedErrorsAreCaughtWhereTheyArise) {
    buildSite();
    useRow({.root = site.url("/index.html")});
    bool thrown = false;
    yields.onYield = [&](int) {
        if (!thrown) {
            thrown = true;
            throw std::runtime_error("broken");
        }
    };
    EXPECT_EQ(generate(), GenerationFailed);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, u"5 broken"_s);
    EXPECT_EQ(messages.shown[0].title, u"エラー発生"_s);
    EXPECT_TRUE(fileList.lstUrl_All.isEmpty());
    EXPECT_TRUE(runStatus().isEnabled(u"txtUrl_Root"_s));

    messages.shown.clear();
    thrown = false;
    urlList.controls.cmbDepth.setText(u"2"_s);
    // The first yield once the crawl has gone down into p1.
    yields.onYield = [&](int) {
        if (!thrown && runStatus().lblFile == u"p1.html"_s) {
            thrown = true;
            throw std::runtime_error("broken");
        }
    };
    EXPECT_EQ(generate(), GenerationDone);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, site.url("/p1.html"));
    EXPECT_EQ(links(), (QStringList{u"r1.mp3"_s, u"r2.mp3"_s, u"r3.mp3"_s, u"p1a.mp3"_s,
                                    u"p1b.mp3"_s, u"p2a.mp3"_s, u"p2b.mp3"_s}));
}

// A root page that gives no text fails the row, whatever the reason; nothing of it is listed.
TEST_F(GenerationFailureTest, ARootPageThatGivesNoTextFailsTheGeneration) {
    buildSite();
    site.status(u"/gone/"_s, 404).status(u"/broken/"_s, 500);
    for (const QString& root :
         {site.url(u"/gone/"_s), site.url(u"/broken/"_s), u"http://127.0.0.1:9/"_s}) {
        useRow({.root = root});
        EXPECT_EQ(generate(), GenerationFailed) << root.toStdString();
        EXPECT_TRUE(fileList.lstUrl_All.isEmpty()) << root.toStdString();
        EXPECT_TRUE(messages.shown.isEmpty()) << root.toStdString();
    }
    useRow({.root = site.url("/index.html")});
    EXPECT_EQ(generate(), GenerationDone);
}

TEST_F(GenerationFailureTest, InDebugModeErrorsAreNotCaught) {
    buildSite();
    useRow({.root = site.url("/index.html")});
    SetDebugMode(true);
    yields.onYield = [](int) { throw std::runtime_error("broken"); };
    EXPECT_THROW(generator.BuildFileList(ListMode::Files), std::runtime_error);
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
} // namespace quarrix
