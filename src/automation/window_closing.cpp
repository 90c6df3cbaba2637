/*
 * Posts the close request, waits, then judges the outcome by the class name, which reads empty
 * once the window is gone.
 */
#include "automation/window_closing.h"

#include "automation/window_text.h"
#include "core/yield_port.h"

namespace quarrix {

bool RequestWindowClose(WindowHandle window) {
    if (!windowSystemPort().postClose(window))
        return false;
    yieldPort().yield(500);
    yieldPort().yield(0);
    return !WindowClassName(window).isEmpty();
}

void ForceQuitWindow(WindowHandle window) {
    windowSystemPort().endProcess(window);
}

} // namespace quarrix
