#pragma once
// The clock at the top right of the main window, local time or GMT as the settings say.
#include "core/controls.h"

namespace quarrix {

class ClockDisplay {
public:
    Label lblTimeLbl{QStringLiteral("lblTimeLbl")};
    Label lblTime{QStringLiteral("lblTime")};

    // The 100 ms timer: the zone's name and the time now, both with the zone's tooltip.
    void tick();
};

} // namespace quarrix
