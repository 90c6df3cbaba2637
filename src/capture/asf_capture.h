#pragma once
// A capture in GetASFStream's window: its start button, its percentage display and its
// confirmation dialog.
#include "capture/capture_watch.h"
#include "core/window_system_port.h"

namespace quarrix {

// The tool's main window class.
inline const QString kStreamGetWindowClass = QStringLiteral("GetASFstreamWindow");

class AsfCapture final : public WatchedCapture {
public:
    explicit AsfCapture(WindowHandle window) : window_(window) {}

    // Presses the start button (the fourth button) once it shows, within 20 seconds; the sixth
    // label is the percentage display from then on.
    void start();

    bool exists() override;
    // "45%" and 0.45; at 0 % a 確認 dialog the tool may be waiting on is answered Yes.
    void read(QString& status, float& ratio) override;

private:
    WindowHandle window_;
    WindowHandle percentage_ = 0;
};

} // namespace quarrix
