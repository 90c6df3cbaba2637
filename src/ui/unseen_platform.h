#pragma once
// The platforms without a screen (Qt's offscreen and minimal): nobody sees a window there or
// answers a box.
#include <QStringView>

namespace quarrix {

// For a platform name as QT_QPA_PLATFORM gives it, options included ("offscreen:fontengine=…").
bool IsUnseenPlatform(QStringView platform);

// Whether the running application is on such a platform.
bool WindowsAreUnseen();

} // namespace quarrix
