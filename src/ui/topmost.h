#pragma once
class QWidget;

namespace quarrix {

// Keeps a window above every window that is not itself kept on top, without moving or resizing it.
void MakeTopmost(QWidget* window);

} // namespace quarrix
