#include "core/window_system_port.h"

namespace quarrix {
namespace {

class NoWindows final : public WindowSystemPort {
public:
    bool hasDisplay() override { return false; }
    QList<WindowHandle> topLevelWindows() override { return {}; }
    QList<WindowHandle> descendants(WindowHandle) override { return {}; }
    QString className(WindowHandle) override { return {}; }
    QString text(WindowHandle) override { return {}; }
    qint64 processId(WindowHandle) override { return 0; }
    bool isVisible(WindowHandle) override { return false; }
    QRect rectangle(WindowHandle) override { return {}; }
    WindowHandle parent(WindowHandle) override { return 0; }
    WindowHandle owner(WindowHandle) override { return 0; }
    WindowHandle foregroundWindow() override { return 0; }
    bool activate(WindowHandle) override { return false; }
    QPoint mousePosition() override { return {}; }
    WindowHandle windowAt(QPoint) override { return 0; }
    AccessibleObject accessibleAt(QPoint) override { return 0; }
    QString accessibleName(AccessibleObject) override { return {}; }
    bool setText(WindowHandle, const QString&) override { return false; }
    bool press(WindowHandle) override { return false; }
    bool postClose(WindowHandle) override { return false; }
    bool endProcess(WindowHandle) override { return false; }
    bool endProcessById(qint64) override { return false; }
    bool processRunning(qint64) override { return false; }
    qint64 parentProcess(qint64) override { return 0; }
};

WindowSystemPort* installed = nullptr;

} // namespace

WindowSystemPort& windowSystemPort() {
    static NoWindows fallback;
    return installed ? *installed : fallback;
}

// Only the pointer is kept, so a port must be replaced, or reset with null, before it is
// destroyed.
void setWindowSystemPort(WindowSystemPort* port) {
    installed = port;
}

} // namespace quarrix
