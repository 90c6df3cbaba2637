#pragma once
// The status line's and the links' colours as the window's theme can show them: "black" is the
// theme's text colour, and red and blue are lightened on a dark window until they read.
#include "core/run_status.h"

#include <QColor>
#include <QPalette>

namespace quarrix {

// The colour to draw `colour` with on a surface of `palette`. On a light window red and blue stay
// as they are.
QColor ReadableColour(StatusColour colour, const QPalette& palette);

// The contrast ratio of two colours, 1 to 21 (as the accessibility guidelines count it).
double ContrastRatio(const QColor& a, const QColor& b);

} // namespace quarrix
