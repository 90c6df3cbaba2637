#pragma once
// Reading and setting the texts of windows and controls, and pressing buttons.
#include "core/window_system_port.h"

#include <QString>

namespace quarrix {

// At most 127 characters; "" when the window does not exist.
QString WindowClassName(WindowHandle window);
// At most 127 characters.
QString WindowTitle(WindowHandle window);
// A control's text, at most 4095 characters.
QString WindowText(WindowHandle control);

void SetControlText(WindowHandle control, const QString& text);
// Returns once the button's program took the press.
void ClickButton(WindowHandle button);

} // namespace quarrix
