/*
 * Checks the captions, times and tooltips a ClockDisplay shows in local time and in GMT, with the
 * settings changed and the fixed clock advanced between two ticks.
 */
#include "core/app_settings.h"
#include "sitelist/clock_display.h"
#include "support/qt_printers.h"
#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(ClockDisplayTest, ShowsLocalTimeOrGmtWithTheZonesTooltip) {
    // The settings are shared, so they are put back at the end.
    const AppSettings saved = appSettings();
    test::FixedClock clock(QDateTime(QDate(2011, 5, 9), QTime(14, 7, 5)));
    ClockDisplay display;

    appSettings().gmtUse = 0;
    display.tick();
    EXPECT_EQ(display.lblTimeLbl.caption(), QStringLiteral("LocalTime"));
    EXPECT_EQ(display.lblTime.caption(), QStringLiteral("2011/05/09 14:07:05"));
    EXPECT_EQ(display.lblTimeLbl.toolTip(), QStringLiteral("地域標準時"));
    EXPECT_EQ(display.lblTime.toolTip(), QStringLiteral("地域標準時"));

    appSettings().gmtUse = 1;
    appSettings().gmtDiff = 9;
    clock.advanceMs(1000);
    display.tick();
    EXPECT_EQ(display.lblTimeLbl.caption(), QStringLiteral("GMT"));
    // 14:07:05 plus the one second advanced, less the 9 hours of gmtDiff, is 05:07:06.
    EXPECT_EQ(display.lblTime.caption(), QStringLiteral("2011/05/09 05:07:06"));
    EXPECT_EQ(display.lblTimeLbl.toolTip(), QStringLiteral("グリニッジ標準時"));
    EXPECT_EQ(display.lblTime.toolTip(), QStringLiteral("グリニッジ標準時"));
    appSettings() = saved;
}

} // namespace
} // namespace quarrix
