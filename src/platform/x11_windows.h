#pragma once
// The top-level windows of an X11 display: the clients a window manager lists, else the root's
// children, with the properties the window automation reads and the requests it makes.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace quarrix {

class X11Windows {
public:
    // Connects to $DISPLAY; without one (or when it cannot be reached) every answer is empty.
    X11Windows();
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool connected() const { return connection_ != nullptr; }

    // _NET_CLIENT_LIST when a window manager keeps it, else the root's children.
    QList<std::uint32_t> topLevelWindows();
    bool exists(std::uint32_t window);
    // WM_CLASS's class part.
    QString className(std::uint32_t window);
    // _NET_WM_NAME, else WM_NAME.
    QString title(std::uint32_t window);
    // _NET_WM_PID; 0 when not set.
    qint64 processId(std::uint32_t window);
    // Mapped and viewable, or minimised (which unmaps a window under a window manager).
    bool isVisible(std::uint32_t window);
    QRect rectangle(std::uint32_t window);
    // WM_TRANSIENT_FOR.
    std::uint32_t transientFor(std::uint32_t window);
    // _NET_ACTIVE_WINDOW, else the top-level window holding the input focus.
    std::uint32_t activeWindow();
    QPoint pointer();
    // The top-most viewable top-level window under a root point.
    std::uint32_t windowAt(QPoint point);

    bool setTitle(std::uint32_t window, const QString& title);
    bool activate(std::uint32_t window);
    // WM_DELETE_WINDOW when the client takes it, else _NET_CLOSE_WINDOW through the window
    // manager.
    bool requestClose(std::uint32_t window);

private:
    std::uint32_t atom(const char* name);
    std::optional<QByteArray> property(std::uint32_t window, std::uint32_t name,
                                       std::uint32_t type);
    QList<std::uint32_t> windowsProperty(std::uint32_t window, std::uint32_t name);
    bool hasWindowManager();
    std::uint32_t clientOf(std::uint32_t window, int depth);
    std::uint32_t topLevelOf(std::uint32_t window);
    void sendToRoot(std::uint32_t window, std::uint32_t type, const std::uint32_t (&data)[5]);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    // Atoms are the display's own numbers.
    QHash<QByteArray, std::uint32_t> atoms_;
};

} // namespace quarrix
