// A file another program puts under a file's name while that file comes in is kept, and the run
// tells it as a file that was there, unless overwriting is on.
#include "download/site_download.h"
#include "engine_fixture.h"

namespace quarrix {
namespace {

using test::EngineTest;
using test::logEntry;

struct AppearingCase {
    const char* name;
    int parallel;
    int pieces; // of 4,000 bytes, with an ETag: a long one is kept as a part from its start
    bool overwrite;
};

class FileAppearingTest : public EngineTest, public ::testing::WithParamInterface<AppearingCase> {
protected:
    void TearDown() override {
        // It holds on to the test's own variables.
        yields.onYield = nullptr;
        EngineTest::TearDown();
    }
};

TEST_P(FileAppearingTest, AFileThatAppearsMidTransferIsKeptUnlessOverwriting) {
    const AppearingCase& c = GetParam();
    addSite("Site A", site.url("/a/index.html"));
    urlList.controls.ChkOverWrite.setChecked(c.overwrite);
    const QByteArray body = QByteArray("slow body ").repeated(400 * c.pieces);
    site.file("/a/slow.mp3", body,
              {.etag = "\"v1\"", .pieceBytes = 4000, .pieceDelayMs = c.pieces > 10 ? 1 : 10});
    site.file("/a/next.mp3", "next body");
    listFiles(site.url("/a/index.html"), {"slow.mp3", "next.mp3"});
    bool planted = false;
    yields.onYield = [&](int) {
        if (planted || site.streamedBytes("/a/slow.mp3") < 8000)
            return;
        planted = true;
        test::plantFile(saved("slow.mp3"), "theirs");
    };
    SetParallelTransfers(c.parallel);
    DownloadSelectedFiles(window);

    ASSERT_TRUE(planted);
    const QByteArray slowUrl = site.url("/a/slow.mp3").toUtf8();
    const QByteArray nextRecord = "  o Complete\r\n    " + site.url("/a/next.mp3").toUtf8();
    if (c.overwrite) {
        EXPECT_TRUE(test::fileBytes(saved("slow.mp3")) == body);
        EXPECT_EQ(mark(0), kMarkComplete);
        EXPECT_EQ(logBytes(), logEntry("< Site A >\r\n\r\n  o Complete\r\n    " + slowUrl +
                                       "\r\n\r\n" + nextRecord + "\r\n\r\n"));
    } else {
        EXPECT_EQ(test::fileBytes(saved("slow.mp3")), "theirs");
        EXPECT_EQ(mark(0), "-");
        EXPECT_EQ(logBytes(), logEntry("< Site A >\r\n\r\n  - Skip - already existed\r\n    " +
                                       slowUrl + "\r\n\r\n" + nextRecord + "\r\n\r\n"));
    }
    EXPECT_EQ(mark(1), kMarkComplete);
    // Nothing of the transfer stays beside them: no temporary name, no kept part or its state.
    EXPECT_EQ(savedEntries(), (QStringList{"next.mp3", "slow.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, FileAppearingTest,
    ::testing::Values(AppearingCase{"OneAtATime", 1, 10, false},
                      AppearingCase{"Parallel", kDefaultParallelTransfers, 10, false},
                      AppearingCase{"KeptPartOneAtATime", 1, 100, false},
                      AppearingCase{"KeptPartParallel", kDefaultParallelTransfers, 100, false},
                      AppearingCase{"Overwriting", kDefaultParallelTransfers, 10, true},
                      AppearingCase{"KeptPartOverwriting", 1, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quarrix
