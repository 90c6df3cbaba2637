// Windows are fitted into the screen's available area with their frame.
#include "ui/screen_fit.h"

#include <QRect>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(ScreenFit, TheFrameEndsInsideTheAvailableArea) {
    // A 1024x768 screen with a 30-pixel panel at the bottom; a title bar of 20 and borders of 1.
    const QRect available(0, 0, 1024, 738);
    const QMargins frame(1, 20, 1, 1);
    const struct {
        const char* what;
        QRect client;
        QSize minimum;
        QRect fitted;
    } cases[] = {
        {"inside stays", {100, 100, 400, 300}, {}, {100, 100, 400, 300}},
        {"below the edge moves up", {300, 600, 420, 454}, {}, {300, 283, 420, 454}},
        {"right of the edge moves left", {900, 50, 400, 300}, {}, {623, 50, 400, 300}},
        {"above the top comes down under its title bar", {10, 5, 400, 300}, {}, {10, 20, 400, 300}},
        {"taller than the area shrinks", {0, 0, 500, 900}, {}, {1, 20, 500, 717}},
        {"wider and taller shrinks both", {-50, -50, 2000, 2000}, {}, {1, 20, 1022, 717}},
        {"never below its minimum, title bar in sight",
         {0, 0, 500, 900},
         {500, 800},
         {1, 20, 500, 800}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FittedClientRect(c.client, frame, c.minimum, available), c.fitted) << c.what;
    // A second screen to the right: the area's own corner counts.
    EXPECT_EQ(FittedClientRect({1000, 100, 300, 200}, frame, {}, QRect(1024, 0, 800, 600)),
              QRect(1025, 100, 300, 200));
}

} // namespace
} // namespace quarrix
