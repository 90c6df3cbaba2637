#include "platform/atspi_controls.h"

#include <QCoreApplication>
#include <QHash>

#include <atspi/atspi.h>

#include <chrono>
#include <limits>

namespace quarrix {
namespace {

// A program that hangs must not hold the window for long: a call waits at most this long, and a
// program that let one run out is passed over for a while.
constexpr int kCallTimeoutMs = 250;
constexpr qint64 kUnresponsivePauseMs = 10000;
// A program that has just come up may take longer over its first answers.
constexpr int kStartupGraceMs = 2000;
// Bounds for trees of any size (a browser's page lists tens of thousands of objects).
constexpr int kMaxDescendants = 5000;
constexpr int kMaxDepth = 64;

// The reset to null matters: GLib expects a null error on entry, and PressAccessible passes the
// same variable to several calls.
void clearError(GError*& error) {
    if (error)
        g_error_free(error);
    error = nullptr;
}

// Takes ownership of the library's string and frees it after copying; null becomes an empty text.
QString takeText(gchar* text) {
    const QString result = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return result;
}

bool isWindowRole(AtspiRole role) {
    return role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_DIALOG || role == ATSPI_ROLE_WINDOW ||
           role == ATSPI_ROLE_ALERT || role == ATSPI_ROLE_FILE_CHOOSER;
}

AtspiRole roleOf(Accessible* object) {
    GError* error = nullptr;
    const AtspiRole role = atspi_accessible_get_role(object, &error);
    const bool failed = error != nullptr;
    clearError(error);
    return failed ? ATSPI_ROLE_INVALID : role;
}

// The library gives -1 on failure, which becomes 0 so that loops over children simply do not run.
int childCount(Accessible* object) {
    GError* error = nullptr;
    const int count = atspi_accessible_get_child_count(object, &error);
    clearError(error);
    return count < 0 ? 0 : count;
}

Accessible* childAt(Accessible* object, int index) {
    GError* error = nullptr;
    Accessible* child = atspi_accessible_get_child_at_index(object, index, &error);
    clearError(error);
    return child;
}

// 0 on failure can match no window search, since AccessibleWindowOf turns away process ids of 0 or
// less.
qint64 processOf(Accessible* application) {
    GError* error = nullptr;
    const guint pid = atspi_accessible_get_process_id(application, &error);
    const bool failed = error != nullptr;
    clearError(error);
    return failed ? 0 : static_cast<qint64>(pid);
}

// The programs that let a call run out, until when they are passed over.
QHash<qint64, qint64>& unresponsive() {
    static QHash<qint64, qint64> programs;
    return programs;
}

qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool passedOver(qint64 processId) {
    const auto it = unresponsive().constFind(processId);
    if (it == unresponsive().constEnd())
        return false;
    if (nowMs() < *it)
        return true;
    unresponsive().remove(processId);
    return false;
}

// Sum of the differences in position and size: (0, 0, 800x600) against (10, 5, 800x580) gives 10 +
// 5 + 0 + 20 = 35.
qint64 distance(QRect a, QRect b) {
    return qAbs(a.x() - b.x()) + qAbs(a.y() - b.y()) + qAbs(a.width() - b.width()) +
           qAbs(a.height() - b.height());
}

// Lists parents before their children, depth first. The size bound holds for the whole tree
// because every level appends to the same list; the depth bound also ends a tree that loops back
// on itself.
void collect(Accessible* object, int depth, QList<Accessible*>& into) {
    if (depth > kMaxDepth)
        return;
    const int count = childCount(object);
    for (int i = 0; i < count && into.size() < kMaxDescendants; ++i) {
        Accessible* child = childAt(object, i);
        if (!child)
            continue;
        // The reference from childAt passes to the list, so it is not released here.
        into.append(child);
        collect(child, depth + 1, into);
    }
}

} // namespace

bool StartAccessibility() {
    // The library connects to one accessibility bus for the life of the process.
    static const bool started = [] {
        const int code = atspi_init();
        if (code != 0 && code != 1)
            return false;
        atspi_set_timeout(kCallTimeoutMs, kStartupGraceMs);
        return true;
    }();
    return started;
}

void ReleaseAccessible(Accessible* object) {
    if (object)
        g_object_unref(object);
}

Accessible* AccessibleWindowOf(qint64 processId, const QString& title, QRect rect) {
    // A call into our own process would wait for the very thread that makes it.
    if (processId <= 0 || processId == QCoreApplication::applicationPid() ||
        passedOver(processId) || !StartAccessibility())
        return nullptr;
    Accessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    Accessible* best = nullptr;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    Accessible* only = nullptr;
    int windows = 0;
    const int applications = childCount(desktop);
    for (int a = 0; a < applications; ++a) {
        Accessible* application = childAt(desktop, a);
        if (!application)
            continue;
        if (processOf(application) == processId) {
            // Every read goes to the program: its cache may lag behind what it shows.
            atspi_accessible_set_cache_mask(application, ATSPI_CACHE_NONE);
            const qint64 asked = nowMs();
            const int count = childCount(application);
            if (count == 0 && nowMs() - asked >= kCallTimeoutMs)
                unresponsive().insert(processId, nowMs() + kUnresponsivePauseMs);
            for (int i = 0; i < count; ++i) {
                Accessible* window = childAt(application, i);
                if (!window)
                    continue;
                if (!isWindowRole(roleOf(window))) {
                    ReleaseAccessible(window);
                    continue;
                }
                ++windows;
                if (AccessibleObjectName(window) == title) {
                    const qint64 d = distance(AccessibleExtents(window), rect);
                    if (d < bestDistance) {
                        ReleaseAccessible(best);
                        best = static_cast<Accessible*>(g_object_ref(window));
                        bestDistance = d;
                    }
                }
                ReleaseAccessible(only);
                only = window;
            }
        }
        ReleaseAccessible(application);
    }
    g_object_unref(desktop);
    if (best) {
        ReleaseAccessible(only);
        return best;
    }
    if (windows == 1)
        return only;
    ReleaseAccessible(only);
    return nullptr;
}

QList<Accessible*> AccessibleDescendants(Accessible* window) {
    QList<Accessible*> all;
    if (window)
        collect(window, 0, all);
    return all;
}

Accessible* AccessibleParent(Accessible* object) {
    GError* error = nullptr;
    Accessible* parent = atspi_accessible_get_parent(object, &error);
    clearError(error);
    return parent;
}

// Judged by the parent, not by the object's own role: a top-level window sits directly under its
// application.
bool IsAccessibleWindow(Accessible* object) {
    Accessible* parent = AccessibleParent(object);
    const bool window = parent && roleOf(parent) == ATSPI_ROLE_APPLICATION;
    ReleaseAccessible(parent);
    return window;
}

// Goes down one hit at a time until an object names no deeper one, and returns the last object
// reached, which may be the window itself.
Accessible* AccessibleAtPoint(Accessible* window, QPoint point) {
    if (!window)
        return nullptr;
    // An extra reference lets the loop release current the same way at each step, while the caller
    // keeps its own on window.
    Accessible* current = static_cast<Accessible*>(g_object_ref(window));
    // Needed for the case where no child is hit: the window counts only if the point lies within
    // it. A child that is hit settles the matter.
    bool inside = AccessibleExtents(window).contains(point);
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        AtspiComponent* component = atspi_accessible_get_component_iface(current);
        if (!component)
            break;
        GError* error = nullptr;
        Accessible* child = atspi_component_get_accessible_at_point(
            component, point.x(), point.y(), ATSPI_COORD_TYPE_SCREEN, &error);
        clearError(error);
        g_object_unref(component);
        // An object may answer with itself; that ends the search, and the second reference to it
        // is dropped.
        if (!child || child == current) {
            ReleaseAccessible(child);
            break;
        }
        ReleaseAccessible(current);
        current = child;
        inside = true;
    }
    if (!inside) {
        ReleaseAccessible(current);
        return nullptr;
    }
    return current;
}

// Common roles are given the class names that Windows uses for such controls; other roles keep the
// library's role name. An unreadable role gives an empty text.
QString AccessibleClassName(Accessible* object) {
    switch (roleOf(object)) {
    case ATSPI_ROLE_INVALID:
        return QString();
    case ATSPI_ROLE_PUSH_BUTTON:
        return QStringLiteral("Button");
    case ATSPI_ROLE_LABEL:
        return QStringLiteral("Static");
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_PASSWORD_TEXT:
        return QStringLiteral("Edit");
    case ATSPI_ROLE_STATUS_BAR:
        return QStringLiteral("msctls_statusbar32");
    default:
        break;
    }
    GError* error = nullptr;
    const QString name = takeText(atspi_accessible_get_role_name(object, &error));
    clearError(error);
    return name;
}

QString AccessibleObjectName(Accessible* object) {
    GError* error = nullptr;
    const QString name = takeText(atspi_accessible_get_name(object, &error));
    clearError(error);
    return name;
}

// For edit fields the contents count, even when empty. The name is used for other objects and
// where the contents can't be read.
QString AccessibleText(Accessible* object) {
    if (AccessibleClassName(object) == u"Edit") {
        if (AtspiText* text = atspi_accessible_get_text_iface(object)) {
            GError* error = nullptr;
            // An end offset of -1 means up to the end of the text.
            const QString contents = takeText(atspi_text_get_text(text, 0, -1, &error));
            const bool failed = error != nullptr;
            clearError(error);
            g_object_unref(text);
            if (!failed)
                return contents;
        }
    }
    return AccessibleObjectName(object);
}

// In screen coordinates, as AccessibleAtPoint and the window search compare them. An object
// without a place on screen gives an empty rectangle.
QRect AccessibleExtents(Accessible* object) {
    AtspiComponent* component = atspi_accessible_get_component_iface(object);
    if (!component)
        return QRect();
    GError* error = nullptr;
    AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, &error);
    clearError(error);
    g_object_unref(component);
    if (!rect)
        return QRect();
    const QRect result(rect->x, rect->y, rect->width, rect->height);
    g_free(rect);
    return result;
}

bool AccessibleShowing(Accessible* object) {
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    if (!states)
        return false;
    const bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    g_object_unref(states);
    return showing;
}

// The action is chosen by name, since its index differs between programs. True means that the
// program accepted the action, not that its effect has been seen.
bool PressAccessible(Accessible* object) {
    AtspiAction* action = atspi_accessible_get_action_iface(object);
    if (!action)
        return false;
    GError* error = nullptr;
    const int count = atspi_action_get_n_actions(action, &error);
    clearError(error);
    int chosen = -1;
    // Stops at the first match; a count of -1 after an error skips the loop and leaves chosen at
    // -1.
    for (int i = 0; i < count && chosen < 0; ++i) {
        const QString name = takeText(atspi_action_get_action_name(action, i, &error));
        clearError(error);
        if (name.compare(QLatin1String("press"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("click"), Qt::CaseInsensitive) == 0)
            chosen = i;
    }
    bool done = false;
    if (chosen >= 0) {
        done = atspi_action_do_action(action, chosen, &error);
        clearError(error);
    }
    g_object_unref(action);
    return done;
}

// Replaces the whole contents; false when the object offers no editable text or the call fails.
bool SetAccessibleText(Accessible* object, const QString& text) {
    AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(object);
    if (!editable)
        return false;
    GError* error = nullptr;
    const bool done =
        atspi_editable_text_set_text_contents(editable, text.toUtf8().constData(), &error);
    clearError(error);
    g_object_unref(editable);
    return done;
}

} // namespace quarrix
