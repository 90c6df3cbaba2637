/*
 * Reads and steers the windows of an X11 display over one xcb connection, opened by the
 * constructor and closed by the destructor. Most answers come from window properties, which pass
 * through one reader and need atoms that are looked up once and then cached. Where a running
 * window manager publishes the answer it is preferred; otherwise the code walks the window tree or
 * acts on the window itself. Queries wait for the server's reply, while changes and messages are
 * only queued and need a flush. Window id 0 stands for no window throughout.
 */
#include "platform/x11_windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quarrix {
namespace {

// The WM_STATE value of a minimised window, as isVisible() compares it.
constexpr std::uint32_t kIconicState = 3;
// The longest property read: a client list of 16384 windows.
constexpr std::uint32_t kMaxPropertyLongs = 16384;

// xcb hands out replies allocated with malloc, so they must be released with free, not delete. A
// null reply, the sign of a failed request, is held without harm.
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

// Null means no connection, window 0 or a window the server no longer knows, which is why exists()
// can use it as its test.
ReplyPtr<xcb_get_window_attributes_reply_t> attributesOf(xcb_connection_t* connection,
                                                         std::uint32_t window) {
    if (!connection || window == 0)
        return owned<xcb_get_window_attributes_reply_t>(nullptr);
    return owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
}

} // namespace

// The members are set only after every step has succeeded, so a non-null connection_ implies a
// valid root_.
X11Windows::X11Windows() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even when it fails, so the error has to be asked for, and the
    // failed connection still has to be disconnected.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    // The display name picks the screen: ":0.1" gives number 1, so the loop steps once, to the
    // second root.
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    root_ = screens.data->root;
}

X11Windows::~X11Windows() {
    if (connection_)
        xcb_disconnect(connection_);
}

std::uint32_t X11Windows::atom(const char* name) {
    if (!connection_)
        return XCB_ATOM_NONE;
    const QByteArray key(name);
    if (const auto it = atoms_.constFind(key); it != atoms_.constEnd())
        return *it;
    // The 0 makes the server create an atom it does not have yet, so XCB_ATOM_NONE here means a
    // failed request. That result is not cached, and a later call asks again.
    auto reply = owned(xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    const std::uint32_t value = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
    if (value != XCB_ATOM_NONE)
        atoms_.insert(key, value);
    return value;
}

// Gives nullopt when the property is missing or cannot be read. A property of another type than
// asked for comes back as an empty array, so callers must check the size before reading items. At
// most 16384 * 4 = 65536 bytes are returned; a longer value is cut there.
std::optional<QByteArray> X11Windows::property(std::uint32_t window, std::uint32_t name,
                                               std::uint32_t type) {
    if (!connection_ || window == 0 || name == XCB_ATOM_NONE)
        return std::nullopt;
    auto reply = owned(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, name, type, 0, kMaxPropertyLongs),
        nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

QList<std::uint32_t> X11Windows::windowsProperty(std::uint32_t window, std::uint32_t name) {
    QList<std::uint32_t> windows;
    const std::optional<QByteArray> value = property(window, name, XCB_ATOM_WINDOW);
    if (!value)
        return windows;
    // xcb packs 32-bit items into 4 bytes each. An incomplete item at the end is ignored: 10 bytes
    // give two windows. The copy avoids reading through a pointer that may not be aligned.
    for (qsizetype at = 0; at + 4 <= value->size(); at += 4) {
        std::uint32_t id = 0;
        std::memcpy(&id, value->constData() + at, 4);
        windows.append(id);
    }
    return windows;
}

// The root names a check window, and that window must name itself in the same property. If the
// root says 0x400001, window 0x400001 must say 0x400001 too. The answer is not cached, so a window
// manager that starts or ends in between is noticed.
bool X11Windows::hasWindowManager() {
    const QList<std::uint32_t> check = windowsProperty(root_, atom("_NET_SUPPORTING_WM_CHECK"));
    if (check.isEmpty())
        return false;
    // A window manager that died leaves its property behind, naming a window that is gone.
    return windowsProperty(check.first(), atom("_NET_SUPPORTING_WM_CHECK")) == check;
}

QList<std::uint32_t> X11Windows::topLevelWindows() {
    if (!connection_)
        return {};
    if (hasWindowManager()) {
        const std::optional<QByteArray> list =
            property(root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
        // A list that is present but empty is a valid answer and gives no windows; only a missing
        // one leads to the tree.
        if (list)
            return windowsProperty(root_, atom("_NET_CLIENT_LIST"));
    }
    QList<std::uint32_t> windows;
    // These are all direct children of the root, unmapped ones included, and may be frames rather
    // than clients.
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree)
        return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        windows.append(children[i]);
    return windows;
}

bool X11Windows::exists(std::uint32_t window) {
    return attributesOf(connection_, window) != nullptr;
}

QString X11Windows::className(std::uint32_t window) {
    const std::optional<QByteArray> value = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!value)
        return QString();
    // "instance\0class\0"
    const QList<QByteArray> parts = value->split('\0');
    // "xterm\0XTerm\0" splits into "xterm", "XTerm" and "", so index 1 is the class. value() gives
    // an empty array when there is no second part.
    return QString::fromLocal8Bit(parts.value(1));
}

QString X11Windows::title(std::uint32_t window) {
    if (const std::optional<QByteArray> name =
            property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING")))
        return QString::fromUtf8(*name);
    // Any type is accepted because clients store the older name under more than one text type.
    const std::optional<QByteArray> name =
        property(window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    return name ? QString::fromLocal8Bit(*name) : QString();
}

qint64 X11Windows::processId(std::uint32_t window) {
    const std::optional<QByteArray> value =
        property(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    if (!value || value->size() < 4)
        return 0;
    std::uint32_t pid = 0;
    std::memcpy(&pid, value->constData(), 4);
    return pid;
}

// Viewable requires the window and all its ancestors to be mapped. A window that fails this may
// still be minimised, so WM_STATE is asked next; without a usable one the value stays 0 and the
// window counts as hidden.
bool X11Windows::isVisible(std::uint32_t window) {
    const auto attributes = attributesOf(connection_, window);
    if (!attributes)
        return false;
    if (attributes->map_state == XCB_MAP_STATE_VIEWABLE)
        return true;
    const std::optional<QByteArray> state = property(window, atom("WM_STATE"), atom("WM_STATE"));
    std::uint32_t value = 0;
    if (state && state->size() >= 4)
        std::memcpy(&value, state->constData(), 4);
    return value == kIconicState;
}

QRect X11Windows::rectangle(std::uint32_t window) {
    if (!connection_ || window == 0)
        return QRect();
    auto geometry =
        owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry)
        return QRect();
    // Geometry is relative to the parent, which is the frame when a window manager has reparented
    // the client. Translating the window's own (0, 0) gives root coordinates: a client at (4, 24)
    // in a borderless frame at (100, 50) is at (104, 74). The relative position serves only if the
    // translation fails.
    auto origin = owned(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    const int x = origin ? origin->dst_x : geometry->x;
    const int y = origin ? origin->dst_y : geometry->y;
    return QRect(x, y, geometry->width, geometry->height);
}

std::uint32_t X11Windows::transientFor(std::uint32_t window) {
    const QList<std::uint32_t> owners = windowsProperty(window, XCB_ATOM_WM_TRANSIENT_FOR);
    return owners.isEmpty() ? 0 : owners.first();
}

// Searches depth first and returns the first window that has WM_STATE, or 0. Callers start at
// depth 0; windows down to depth 5 are tested, but the children of those at depth 5 are not.
std::uint32_t X11Windows::clientOf(std::uint32_t window, int depth) {
    // A window manager's frame holds the client, the one window with WM_STATE.
    if (property(window, atom("WM_STATE"), atom("WM_STATE")))
        return window;
    if (depth > 4)
        return 0;
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        if (const std::uint32_t client = clientOf(children[i], depth + 1))
            return client;
    }
    return 0;
}

// Climbs to the child of the root, then descends to the client inside it. For a focused text field
// this goes up to the frame and back down to the application's window. Without a client, the
// root's child itself is the answer. The root and 0 give 0.
std::uint32_t X11Windows::topLevelOf(std::uint32_t window) {
    std::uint32_t current = window;
    for (int depth = 0; depth < 64 && current != 0 && current != root_; ++depth) {
        auto tree =
            owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, current), nullptr));
        if (!tree)
            return 0;
        if (tree->parent == root_)
            break;
        current = tree->parent;
    }
    if (current == 0 || current == root_)
        return 0;
    const std::uint32_t client = clientOf(current, 0);
    return client != 0 ? client : current;
}

std::uint32_t X11Windows::activeWindow() {
    if (!connection_)
        return 0;
    if (hasWindowManager()) {
        const QList<std::uint32_t> active = windowsProperty(root_, atom("_NET_ACTIVE_WINDOW"));
        // The property may hold 0 when no window is active, and that 0 is returned; only a missing
        // or empty property leads on to the input focus.
        if (!active.isEmpty())
            return active.first();
    }
    auto focus =
        owned(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    // Neither of these two focus values names a real window, so there is nothing to climb from.
    if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT)
        return 0;
    return topLevelOf(focus->focus);
}

QPoint X11Windows::pointer() {
    if (!connection_)
        return QPoint();
    auto reply =
        owned(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    // A failed query gives (0, 0), which is also a real pointer position.
    return reply ? QPoint(reply->root_x, reply->root_y) : QPoint();
}

std::uint32_t X11Windows::windowAt(QPoint point) {
    if (!connection_)
        return 0;
    auto tree =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!tree)
        return 0;
    // The root's children come bottom first.
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
        // Input-only windows show nothing on screen and would hide the window seen beneath them,
        // so they are passed over like unmapped ones.
        const auto attributes = attributesOf(connection_, children[i]);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        if (!rectangle(children[i]).contains(point))
            continue;
        // The hit is often a frame, so a point on its title bar still yields the client.
        const std::uint32_t client = clientOf(children[i], 0);
        return client != 0 ? client : children[i];
    }
    return 0;
}

bool X11Windows::setTitle(std::uint32_t window, const QString& title) {
    if (!exists(window))
        return false;
    // Both names are written so that readers of either property see the new title; title() prefers
    // the first. Format 8 means that the lengths count bytes.
    const QByteArray utf8 = title.toUtf8();
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_NAME"),
                        atom("UTF8_STRING"), 8, static_cast<std::uint32_t>(utf8.size()),
                        utf8.constData());
    const QByteArray local = title.toLocal8Bit();
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(local.size()),
                        local.constData());
    // Property changes have no reply to wait for, so without the flush they could stay in the
    // output buffer. True therefore means sent, not confirmed.
    xcb_flush(connection_);
    return true;
}

// The event names the window concerned but is delivered to the root, where the two substructure
// masks bring it to the window manager. It uses connection_ unchecked, so callers test exists()
// first.
void X11Windows::sendToRoot(std::uint32_t window, std::uint32_t type,
                            const std::uint32_t (&data)[5]) {
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::memcpy(event.data.data32, data, sizeof data);
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection_);
}

bool X11Windows::activate(std::uint32_t window) {
    if (!exists(window))
        return false;
    if (hasWindowManager()) {
        // Source 2: a pager's request, which window managers honour without focus-stealing rules.
        sendToRoot(window, atom("_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, 0, 0, 0});
        return true;
    }
    // With no window manager to ask, raising and focusing are two separate requests made directly.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    return true;
}

// True means that the request was sent; the client may still ask the user or stay open.
bool X11Windows::requestClose(std::uint32_t window) {
    if (!exists(window))
        return false;
    const std::uint32_t deleteWindow = atom("WM_DELETE_WINDOW");
    const std::optional<QByteArray> protocols =
        property(window, atom("WM_PROTOCOLS"), XCB_ATOM_ATOM);
    bool takesDelete = false;
    for (qsizetype at = 0; protocols && at + 4 <= protocols->size(); at += 4) {
        std::uint32_t each = 0;
        std::memcpy(&each, protocols->constData() + at, 4);
        takesDelete = takesDelete || each == deleteWindow;
    }
    if (takesDelete) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = deleteWindow;
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the message to the client that created the
        // window.
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        xcb_flush(connection_);
        return true;
    }
    if (!hasWindowManager())
        return false;
    // The time comes first and the source second, the reverse of the order in _NET_ACTIVE_WINDOW.
    sendToRoot(window, atom("_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2, 0, 0, 0});
    return true;
}

} // namespace quarrix
