// A site laid out as web servers list folders: every folder links "../", and folders hold files of
// the same name.
#include "crawl/generation_fixture.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::anchors;

const QString kGzFiles = uR"re(href="([^"]+\.gz)")re"_s;

class DirectoryListingTest : public test::GenerationFixture {
protected:
    DirectoryListingTest() {
        // Listings link each file by its name and often twice (icon and name); a link in other
        // letters names the same address.
        site.page("/", anchors({"../", "a/", "b/"}))
            .page("/a/", anchors({"../", "changelog.gz", "CHANGELOG.GZ"}))
            .page("/b/", anchors({"../", "changelog.gz", "changelog.gz"}));
    }

    void useListing(bool treeFolder) {
        useRow({.root = site.url(u"/"_s),
                .depth = u"2"_s,
                .filePattern = kGzFiles,
                .treeFolder = treeFolder});
    }
};

TEST_F(DirectoryListingTest, AParentLinkOnTheRootStaysOnTheSite) {
    useListing(true);
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown[0].text.toStdString();
    EXPECT_EQ(column(FileRowAbsolute),
              (QStringList{site.url(u"/a/changelog.gz"_s), site.url(u"/b/changelog.gz"_s)}));
}

struct MirrorCase {
    const char* name;
    bool treeFolder;
    QStringList listedPaths;
    QString status;
    qsizetype hidden;
};

void PrintTo(const MirrorCase& c, std::ostream* out) {
    *out << c.name;
}

class SameNameTest : public DirectoryListingTest, public testing::WithParamInterface<MirrorCase> {};

// Mirrored folders keep same-named files apart; in one folder the first takes the name, and the
// files passed over for it are counted, each once.
TEST_P(SameNameTest, ListsWhatTheSaveFolderCanHold) {
    const MirrorCase& c = GetParam();
    useListing(c.treeFolder);
    EXPECT_EQ(generate(), GenerationDone);
    QStringList expected;
    for (const QString& path : c.listedPaths)
        expected.append(site.url(path));
    EXPECT_EQ(column(FileRowAbsolute), expected);
    EXPECT_EQ(generator.hiddenDuplicates(), c.hidden);
    EXPECT_EQ(runStatus().statusText, c.status);
    EXPECT_EQ(fileList.lblUrl_All_Cnt.caption(), QString::number(c.listedPaths.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Mirroring, SameNameTest,
    testing::Values(
        MirrorCase{"TreeFolder", true, {u"/a/changelog.gz"_s, u"/b/changelog.gz"_s}, QString(), 0},
        MirrorCase{"OneFolder",
                   false,
                   {u"/a/changelog.gz"_s},
                   u"同名のため除外したファイル 1 件（TreeFolder で一覧できます）"_s,
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectoryListingTest, TheBulkRunsListingLeavesTheCountOnTheStatusLine) {
    useListing(false);
    EXPECT_EQ(generator.BuildFileList(ListMode::Files), GenerationDone);
    EXPECT_EQ(runStatus().statusText,
              u"同名のため除外したファイル 1 件（TreeFolder で一覧できます）"_s);
    // The next listing starts its count afresh.
    urlList.controls.ChkTreeFolder.setChecked(true);
    EXPECT_EQ(generator.BuildFileList(ListMode::Files), GenerationDone);
    EXPECT_EQ(generator.hiddenDuplicates(), 0);
    EXPECT_EQ(runStatus().statusText, QString());
}

// A link that resolves to no host is no page to report: the page's other links go on.
TEST_F(DirectoryListingTest, ALinkWithoutAHostIsPassedOverQuietly) {
    site.page("/h/", anchors({"http://", "https:///x.html", "p1.html"}))
        .page("/h/p1.html", anchors({"p1.mp3"}));
    useRow({.root = site.url(u"/h/"_s), .depth = u"2"_s});
    EXPECT_EQ(generate(), GenerationDone);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown[0].text.toStdString();
    EXPECT_EQ(links(), QStringList{u"p1.mp3"_s});

    // The developer hears of it.
    SetDebugMode(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(generate(), GenerationDone);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("https:///x.html"), std::string::npos) << errors;
    EXPECT_EQ(links(), QStringList{u"p1.mp3"_s});
}

} // namespace
} // namespace quarrix
