#pragma once
// Where the main window stands. The main window implements the port; until it does (and in tests)
// a stand-in keeps the last rectangle it was given, so a settings round trip keeps the geometry.
#include <QRect>

namespace quarrix {

class WindowPlacementPort {
public:
    virtual ~WindowPlacementPort() = default;
    // Moves and sizes the window's normal (restored) rectangle, in screen pixels.
    virtual void placeWindow(QRect normal) = 0;
    // The normal rectangle, also while the window is minimised or maximised.
    virtual QRect normalGeometry() const = 0;
};

WindowPlacementPort& windowPlacementPort();
void setWindowPlacementPort(WindowPlacementPort* port);

} // namespace quarrix
