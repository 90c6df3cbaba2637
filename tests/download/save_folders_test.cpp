// The folders a run saves in are checked by where the opened folder is, and a file goes into the
// folder that was checked, whatever is put in its way during the run.
#include "core/program_settings.h"
#include "download/save_folders.h"
#include "download/site_download.h"
#include "engine_fixture.h"
#include "support/net_time_scale.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quarrix {
namespace {

class SaveFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        for (const char* folder : {"save/in", "save/real", "elsewhere"})
            ASSERT_TRUE(QDir(root.path()).mkpath(folder));
        // The user's own links: one that stays in the save folder, one that leads out.
        ASSERT_TRUE(QFile::link(at("save/real"), at("save/alias")));
        ASSERT_TRUE(QFile::link(at("elsewhere"), at("save/out")));
    }
    QString at(const QString& relative) const {
        return QDir(root.path()).canonicalPath() + u'/' + relative;
    }
    SaveFolders::Place placeOf(const QString& relative, QString* canonical = nullptr) {
        SaveFolders::Place place = SaveFolders::Place::Unknown;
        const auto held = folders.held(at(relative), at("save"), place);
        EXPECT_EQ(held.has_value(), place == SaveFolders::Place::Inside) << relative.toStdString();
        if (held && canonical)
            *canonical = held->canonical;
        return place;
    }

    QTemporaryDir root;
    SaveFolders folders;
};

TEST_F(SaveFoldersTest, AFolderIsHeldOnlyWhereItLiesInTheSaveFolder) {
    using Place = SaveFolders::Place;
    struct Case {
        const char* folder;
        Place place;
        const char* canonical;
    };
    const Case cases[] = {{"save", Place::Inside, "save"},
                          {"save/in", Place::Inside, "save/in"},
                          {"save/alias", Place::Inside, "save/real"},
                          {"save/out", Place::Outside, ""},
                          {"save/missing", Place::Unknown, ""},
                          {"elsewhere", Place::Outside, ""}};
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.folder);
            QString canonical;
            EXPECT_EQ(placeOf(c.folder, &canonical), c.place) << "round " << round;
            EXPECT_EQ(canonical, *c.canonical ? at(c.canonical) : QString());
        }
    }
}

// A folder held once and then moved away, with a link to elsewhere in its place, is looked at
// afresh, and so is one removed and made again.
TEST_F(SaveFoldersTest, AFolderChangedDuringTheRunIsCheckedAgain) {
    ASSERT_EQ(placeOf("save/in"), SaveFolders::Place::Inside);
    ASSERT_TRUE(QDir().rename(at("save/in"), at("save/moved")));
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("save/in")));
    EXPECT_EQ(placeOf("save/in"), SaveFolders::Place::Outside);
    EXPECT_EQ(folders.knownCanonical(at("save/in")), QString());

    ASSERT_EQ(placeOf("save/real"), SaveFolders::Place::Inside);
    ASSERT_TRUE(QDir().rmdir(at("save/real")));
    EXPECT_EQ(placeOf("save/real"), SaveFolders::Place::Unknown);
    ASSERT_TRUE(QDir().mkdir(at("save/real")));
    EXPECT_EQ(placeOf("save/real"), SaveFolders::Place::Inside);
}

using test::EngineTest;

struct SwapCase {
    const char* name;
    int parallel;
    int pieces; // of 4,000 bytes, with an ETag: a long one is kept as a part from its start
};

// Runs whose save folder's "sub" is moved to "moved" and replaced by a link to a folder outside,
// once slow.mp3 has come 8,000 bytes far.
class SwapRunTest : public EngineTest {
protected:
    void swapSubFolderForALinkTo(const QString& outside) {
        yields.onYield = [this, outside](int) {
            if (swapped_ || site.streamedBytes("/a/sub/slow.mp3") < 8000)
                return;
            swapped_ = true;
            ASSERT_TRUE(QDir().rename(saved("sub"), saved("moved")));
            ASSERT_TRUE(QFile::link(outside, saved("sub")));
        };
    }

    bool swapped() const { return swapped_; }

private:
    bool swapped_ = false;
};

class FolderSwapRunTest : public SwapRunTest, public ::testing::WithParamInterface<SwapCase> {};

// While a file comes in, its folder is moved away and a link to a folder outside put in its place:
// the file still lands in the folder checked, nothing appears outside, and the next file of that
// folder is checked again and refused.
TEST_P(FolderSwapRunTest, AFolderSwappedForALinkMidTransferLeadsNothingOut) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    addSite("Site A", site.url("/a/index.html"));
    urlList.controls.ChkTreeFolder.setChecked(true);
    const QByteArray body = QByteArray("slow body ").repeated(400 * GetParam().pieces);
    site.file(
        "/a/sub/slow.mp3", body,
        {.etag = "\"v1\"", .pieceBytes = 4000, .pieceDelayMs = GetParam().pieces > 10 ? 1 : 10});
    site.file("/a/sub/next.mp3", "next body");
    listFiles(site.url("/a/index.html"), {"sub/slow.mp3", "sub/next.mp3"});
    swapSubFolderForALinkTo(outside.path());
    SetParallelTransfers(GetParam().parallel);
    DownloadSelectedFiles(window);

    ASSERT_TRUE(swapped());
    EXPECT_EQ(
        QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    EXPECT_TRUE(test::fileBytes(saved("moved/slow.mp3")) == body);
    EXPECT_EQ(mark(0), kMarkComplete);
    EXPECT_EQ(QDir(saved("moved")).entryList(QDir::Files | QDir::Hidden).filter(".part"),
              QStringList());
    // One at a time, the next file's folder is looked at after the swap.
    if (GetParam().parallel == 1) {
        EXPECT_EQ(mark(1), kMarkFailed);
    }
}

INSTANTIATE_TEST_SUITE_P(Transfers, FolderSwapRunTest,
                         ::testing::Values(SwapCase{"OneAtATime", 1, 10},
                                           SwapCase{"Parallel", kDefaultParallelTransfers, 10},
                                           SwapCase{"KeptPartOneAtATime", 1, 100},
                                           SwapCase{"KeptPartParallel", kDefaultParallelTransfers,
                                                    100}),
                         [](const auto& info) { return std::string(info.param.name); });

// A long body breaks off after its folder was swapped for a link: the retry reads and writes the
// kept part's state in the folder checked, so it asks for the rest, and nothing goes outside.
class KeptPartSwapTest : public SwapRunTest {
protected:
    void TearDown() override {
        // It holds on to the test's own variables.
        yields.onYield = nullptr;
        ClearProgramSettingOverrides();
        EngineTest::TearDown();
    }
};

TEST_F(KeptPartSwapTest, ItsStateStaysInTheFolderCheckedWhenTheFolderIsSwappedForALink) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_EQ(OverrideProgramSetting("retries", "1"), "");
    const test::ScopedNetTimeScale fast(0.001);
    addSite("Site A", site.url("/a/index.html"));
    urlList.controls.ChkTreeFolder.setChecked(true);
    site.file("/a/sub/slow.mp3", QByteArray("slow body ").repeated(40000),
              {.etag = "\"v1\"", .dropAfter = 20000, .pieceBytes = 4000, .pieceDelayMs = 1});
    listFiles(site.url("/a/index.html"), {"sub/slow.mp3"});
    swapSubFolderForALinkTo(outside.path());
    DownloadSelectedFiles(window);

    ASSERT_TRUE(swapped());
    EXPECT_EQ(
        QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    QList<QByteArray> ranges;
    for (const test::SeenRequest& request : site.seen()) {
        if (request.target == "/a/sub/slow.mp3")
            ranges.append(request.header("Range"));
    }
    EXPECT_EQ(ranges, (QList<QByteArray>{"", "bytes=20000-"}));
    EXPECT_EQ(mark(0), kMarkFailed);
    // Kept for the next run: the part and its state.
    EXPECT_EQ(QDir(saved("moved")).entryList(QDir::Files | QDir::Hidden).filter(".part").size(), 2)
        << QDir(saved("moved")).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

} // namespace
} // namespace quarrix
