// The readable progress of a download: the meter's texts, and what a run shows while a file comes
// in from a local site.
#include "download/transfer_meter.h"

#include "download/site_download.h"
#include "engine_fixture.h"

namespace quarrix {
namespace {

TEST(TransferMeterTest, SizesAndDurationsReadAsAPersonWritesThem) {
    // The unit steps up at 1024, and larger units get one decimal: 1536 / 1024 reads 1.5 KB. The
    // last size is cast before the shift because 3 << 30 does not fit a 32-bit int.
    const std::pair<qint64, const char*> sizes[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {5 * 1024 * 1024, "5.0 MB"},
        {qint64(3) << 30, "3.0 GB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(ByteSizeText(bytes), text) << bytes;
    // Hours appear only once there are some, and the minutes are then padded: 754 = 12 * 60 + 34,
    // but 3723 = 3600 + 2 * 60 + 3. A negative duration reads as zero.
    const std::pair<qint64, const char*> durations[] = {
        {0, "0:00"}, {9, "0:09"}, {754, "12:34"}, {3723, "1:02:03"}, {-5, "0:00"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(DurationText(seconds), text) << seconds;
}

TEST(TransferMeterTest, ReadingsGainSpeedAndTimeLeftOnceMeasured) {
    struct Case {
        const char* what;
        qint64 received, expected, elapsedMs;
        const char* compact;
        const char* tip;
    };
    // Speed is the average since the start: 524288 bytes in 2000 ms give 256 KB/s, leaving 2 s for
    // the other half. 100 ms is too early for a speed, and an expected size of 0 drops the total,
    // percentage and time left. The percentage is cut, not rounded: 102400 of 1048576 is 9.77,
    // shown as 9.
    const Case cases[] = {
        {"at once", 102400, 1048576, 100, "0.1 / 1.0 MB", "a.mp3\n100.0 KB / 1.0 MB (9%)"},
        {"measured", 524288, 1048576, 2000, "0.5 / 1.0 MB　256.0 KB/s　残り 0:02",
         "a.mp3\n512.0 KB / 1.0 MB (50%)\n256.0 KB/s　残り 0:02"},
        {"no size", 2048, 0, 1000, "2.0 KB　2.0 KB/s", "a.mp3\n2.0 KB\n2.0 KB/s"},
        {"done", 1048576, 1048576, 4000, "1.0 / 1.0 MB　256.0 KB/s",
         "a.mp3\n1.0 MB / 1.0 MB (100%)\n256.0 KB/s"},
    };
    for (const Case& c : cases) {
        const TransferReading reading = ReadTransfer("a.mp3", c.received, c.expected, c.elapsedMs);
        EXPECT_EQ(reading.compact, QString::fromUtf8(c.compact)) << c.what;
        EXPECT_EQ(reading.tip, QString::fromUtf8(c.tip)) << c.what;
    }
}

class TransferProgressTest : public test::EngineTest {};

TEST_F(TransferProgressTest, ARunShowsTheFileComingInAndClearsItAfterwards) {
    const QString page = site.url("/a/index.html");
    addSite("Site A", page);
    site.file("/a/big.mp3", QByteArray(300 * 1024, 'x'));
    listFiles(page, {"big.mp3"});
    QStringList compact;
    QStringList tips;
    // The texts are empty again once the run returns, so they are collected while it goes on.
    // Skipping repeats keeps one tip for each new text.
    runStatus().addObserver([&] {
        const RunStatus& status = runStatus();
        if (!status.transferText.isEmpty() && !compact.contains(status.transferText)) {
            compact.append(status.transferText);
            tips.append(status.transferTip);
        }
    });
    DownloadSelectedFiles(window);
    // Fatal, because first() and last() below need a list that is not empty.
    ASSERT_GE(compact.size(), 2) << compact.join(" | ").toStdString();
    EXPECT_TRUE(compact.first().startsWith("100.0 / 300.0 KB")) << compact.first().toStdString();
    EXPECT_TRUE(compact.last().startsWith("300.0 / 300.0 KB")) << compact.last().toStdString();
    EXPECT_TRUE(tips.first().startsWith("big.mp3\n100.0 KB / 300.0 KB (33%)"))
        << tips.first().toStdString();
    EXPECT_EQ(runStatus().transferText, "");
    EXPECT_EQ(runStatus().transferTip, "");
}

} // namespace
} // namespace quarrix
