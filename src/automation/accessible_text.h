#pragma once
// The accessibility objects under screen points and their names.
#include "core/window_system_port.h"

#include <QString>

namespace quarrix {

// The character that ends each name AllAccessibleText collects.
inline constexpr QChar kAccessibleTextSeparator = QChar(1);

AccessibleObject AccessibleAt(int x, int y);
// The object's own name (child id 0); other child ids name nothing here.
QString AccessibleName(AccessibleObject object, int childId);
// "" when there is no object at the point.
QString AccessibleNameAt(int x, int y);

// The names found over an 11 by 11 grid of the window's rectangle (ends included), each new one
// once, in the order of the columns from the left, each column from the top.
QString AllAccessibleText(WindowHandle window);

// The accessible name under the point (with `firstLineOnly`, up to its first CR LF); when there is
// none, the text of the window under the point.
QString TextAtPoint(int x, int y, bool firstLineOnly);

} // namespace quarrix
