#include "ui/topmost.h"

#include <QWidget>

namespace quarrix {

void MakeTopmost(QWidget* window) {
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        return;
    // Changing the flags of a shown window hides it; show it again where it stood.
    const bool wasVisible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (wasVisible) {
        window->setGeometry(geometry);
        window->show();
    }
}

} // namespace quarrix
