#pragma once
// The window system of an X11 session (or XWayland's): top-level windows from X11, the controls
// inside them from AT-SPI. Controls get handles of their own, kept for as long as the program runs,
// so a control found once keeps its handle.
#include "core/window_system_port.h"
#include "platform/atspi_controls.h"
#include "platform/x11_windows.h"

#include <QHash>

#include <cstdint>

namespace quarrix {

class DesktopWindowSystem final : public WindowSystemPort {
public:
    DesktopWindowSystem() = default;
    ~DesktopWindowSystem() override;

    bool hasDisplay() override { return x11_.connected(); }
    QList<WindowHandle> topLevelWindows() override;
    QList<WindowHandle> descendants(WindowHandle window) override;
    QString className(WindowHandle window) override;
    QString text(WindowHandle window) override;
    qint64 processId(WindowHandle window) override;
    bool isVisible(WindowHandle window) override;
    QRect rectangle(WindowHandle window) override;
    WindowHandle parent(WindowHandle window) override;
    WindowHandle owner(WindowHandle window) override;
    WindowHandle foregroundWindow() override;
    bool activate(WindowHandle window) override;
    QPoint mousePosition() override { return x11_.pointer(); }
    WindowHandle windowAt(QPoint point) override;
    AccessibleObject accessibleAt(QPoint point) override;
    QString accessibleName(AccessibleObject object) override;
    bool setText(WindowHandle window, const QString& text) override;
    bool press(WindowHandle control) override;
    bool postClose(WindowHandle window) override;
    bool endProcess(WindowHandle window) override;
    bool endProcessById(qint64 processId) override;
    bool processRunning(qint64 processId) override;
    qint64 parentProcess(qint64 processId) override;

private:
    struct Control {
        Accessible* object = nullptr;
        std::uint32_t window = 0; // the top-level window it sits in
    };

    static bool isControl(WindowHandle handle);
    static std::uint32_t x11Window(WindowHandle handle);
    // Takes over the object's reference.
    WindowHandle handleOf(Accessible* object, std::uint32_t window);
    Accessible* objectOf(WindowHandle control) const;
    // What `read` says of the control's object; the empty value when the control is unknown.
    template <typename Read> auto readControl(WindowHandle control, Read read) const {
        Accessible* object = objectOf(control);
        return object ? read(object) : decltype(read(object)){};
    }
    std::uint32_t windowOf(WindowHandle handle) const;
    Accessible* accessibleWindowOf(std::uint32_t window);

    X11Windows x11_;
    QHash<Accessible*, WindowHandle> handles_;
    QHash<WindowHandle, Control> controls_;
    WindowHandle nextControl_ = 1;
};

// Makes the process-wide window system the session's; the program calls it at start-up.
void installPlatformWindows();

} // namespace quarrix
