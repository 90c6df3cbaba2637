#pragma once
// The top of the main window: the URL list frame (frTop) with its move buttons, and the clock
// (frTime) at the right.
#include "shell/main_window_model.h"
#include "ui/main_window_bindings.h"

class QPushButton;
class QWidget;

namespace quarrix {

class UrlListView;

struct UrlListArea {
    QWidget* top = nullptr; // the caption row with the clock, then frTop
    UrlListView* lstTargetUrl = nullptr;
    QPushButton* cmdOrder[2] = {nullptr, nullptr};
};

UrlListArea BuildUrlListArea(MainWindowModel& model, MainWindowBindings& bindings,
                             NamedWidgets& names);

} // namespace quarrix
