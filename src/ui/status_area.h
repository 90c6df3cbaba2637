#pragma once
// The bottom of the main window (frBottom and the close button): the download buttons, the log
// button, Cancel, the completion box, both progress bars, the status line and the current file.
// It mirrors the run status model.
#include "shell/main_window_model.h"
#include "ui/main_window_bindings.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace quarrix {

class RunStatus;

struct StatusArea {
    QWidget* bottom = nullptr;
    QPushButton* cmdAllDownload[2] = {nullptr, nullptr};
    QPushButton* cmdLog = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* cmdDebug = nullptr;
    QWidget* frProgress_o = nullptr;
    QProgressBar* frProgress[2] = {nullptr, nullptr};
    QLabel* lblStatus = nullptr;
    QLabel* lblFile = nullptr;
    // The download's bytes, speed and time left in short; lblFile's tip holds them in full.
    QLabel* lblTransfer = nullptr;

    // Shows the run status model as it is now.
    void mirrorRunStatus() const;
    // Whether the buttons and frames that come and go with a run (Cancel, its caption and state,
    // the progress frame) show as the model has them; the texts and bars may lag.
    bool showsControlsOf(const RunStatus& status) const;
};

StatusArea BuildStatusArea(MainWindowModel& model, MainWindowBindings& bindings,
                           NamedWidgets& names);

} // namespace quarrix
