#pragma once
// The platforms without a screen (Qt's offscreen and minimal): nobody sees a window there or
// answers a box.
#include <QStringView>
#include <functional>

class QObject;
class QWidget;

namespace quarrix {

// For a platform name as QT_QPA_PLATFORM gives it, options included ("offscreen:fontengine=…").
bool IsUnseenPlatform(QStringView platform);

// Whether the running application is on such a platform.
bool WindowsAreUnseen();

// What only a look needs (sizes taken from fonts, icons read from files): at once where windows
// are seen; on such a platform once the widget is first made ready to be shown or drawn, which a
// headless run never does.
void WhenSeen(QWidget* widget, std::function<void()> step);

// Widgets are then made ready when they are first shown or drawn, not all at the event loop's first
// turn after they were made: a headless run never shows them. The filter lives as long as `app`.
void PolishOnlyWhenSeen(QObject* app);

} // namespace quarrix
