#pragma once
// Clicks and double clicks on widgets that do not report them themselves (labels, the text of a
// combo box).
#include <functional>

class QWidget;

namespace quarrix {

void onClick(QWidget* widget, std::function<void()> action);
void onDoubleClick(QWidget* widget, std::function<void()> action);

} // namespace quarrix
