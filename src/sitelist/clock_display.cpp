/*
 * Writes the zone name, the time and their shared tooltip to the two labels; the settings are read
 * anew on each tick, so a changed zone shows at the next one.
 */
#include "sitelist/clock_display.h"

#include "core/app_settings.h"
#include "core/date_value.h"

namespace quarrix {

void ClockDisplay::tick() {
    const AppSettings& settings = appSettings();
    const bool gmt = settings.gmtUse != 0;
    const QString toolTip = gmt ? QStringLiteral("グリニッジ標準時") : QStringLiteral("地域標準時");
    lblTimeLbl.setCaption(gmt ? QStringLiteral("GMT") : QStringLiteral("LocalTime"));
    lblTimeLbl.setToolTip(toolTip);
    lblTime.setCaption(ClockText(gmt, settings.gmtDiff));
    lblTime.setToolTip(toolTip);
}

} // namespace quarrix
