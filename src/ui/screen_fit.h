#pragma once
// Windows and dialogs open inside the screen's available area (less panels and docks), with their
// title bar and frame, however tall the fonts make them.
#include <QMargins>
#include <QRect>

class QWidget;

namespace quarrix {

// The client rectangle for a window whose client would be `client`, with that frame around it,
// moved and if need be shrunk (not below `minimum`) so that the frame lies inside `available`.
QRect FittedClientRect(QRect client, QMargins frame, QSize minimum, QRect available);

// Sizes and places a top-level window that is about to be shown: its size or size hint within the
// available area of its screen, centred over `owner` (else the screen) unless it was placed
// already, frame and all inside the area. Once the window manager has framed it, the real frame is
// checked again.
void FitIntoScreen(QWidget* window, const QWidget* owner = nullptr);

// The same for a window whose client rectangle was given (the main window from the settings): it
// keeps its place when it fits, and is moved and shrunk into the area when it does not.
void FitPlacedWindowIntoScreen(QWidget* window);

} // namespace quarrix
