/*
 * Pins the conversions behind the capture's progress display: seconds to a clock text, a clock
 * text back to a ratio, and a bare percentage to a ratio with its label. The first two meet in the
 * middle, since texts the first test expects are fed to the second as input. The tables pass plain
 * values in and compare the results, so no test depends on another.
 */
#include "capture/capture_status.h"

#include "support/readable_values.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Each side picks its own form: 3723 s is 1 h, 2 min and 3 s, while 59 s stays "00:59" beside a
// total of an hour. A total of -1 shows as zero.
TEST(CaptureStatusTest, VlcTimesReadAsMinutesAndSecondsAndHoursFromAnHourOn) {
    EXPECT_EQ(VlcStatusText(90, 180), "01:30/03:00");
    EXPECT_EQ(VlcStatusText(0, -1), "00:00/00:00");
    EXPECT_EQ(VlcStatusText(3723, 7200), "1:02:03/2:00:00");
    EXPECT_EQ(VlcStatusText(59, 3600), "00:59/1:00:00");
}

// When no ratio can be worked out, the caller's previous one comes back, so a bar keeps its place.
TEST(CaptureStatusTest, TheRatioComesFromElapsedOverTotalElseStays) {
    const struct {
        const char* status;
        float previous;
        float ratio;
    } cases[] = {
        {"01:30/03:00", 0, 0.5f},
        {"1:02:03/2:00:00", 0, 3723.0f / 7200.0f},
        {"00:59/1:00:00", 0.2f, 59.0f / 3600.0f},
        {"1:23/2:46", 0, 0.5f},           // four characters: hours and minutes
        {"01:30", 0.25f, 0.25f},          // no "/"
        {"01:30/", 0.25f, 0.25f},         // no total
        {"01:30/00:00", 0.25f, 0.25f},    // a length VLC does not know
        {"01:30/abc", 0.25f, 0.25f},      // not a clock time
        {"01:30/24:00:00", 0.25f, 0.25f}, // hours beyond a day
        {"", 0.75f, 0.75f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(StatusRatio(QString::fromUtf8(c.status), c.previous), c.ratio) << c.status;
}

TEST(CaptureStatusTest, ThePercentageDisplayGivesRatioAndStatus) {
    const struct {
        const char* text;
        float ratio;
        const char* status;
    } cases[] = {
        {"45", 0.45f, "45%"}, {"45.5", 0.455f, "45.5%"}, {"37.5 %", 0.375f, "37.5%"},
        {"", 0, "0%"},        {"--", 0, "0%"},           {"0", 0, "0%"},
        {"100", 1, "100%"},
    };
    for (const auto& c : cases) {
        const PercentProgress progress = PercentProgressOf(QString::fromUtf8(c.text));
        EXPECT_FLOAT_EQ(progress.ratio, c.ratio) << c.text;
        EXPECT_EQ(progress.status, c.status) << c.text;
    }
}

} // namespace
} // namespace quarrix
