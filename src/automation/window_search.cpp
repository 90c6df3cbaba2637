/*
 * Finds windows by filtering the window system's enumeration. FindWindows and FindChildWindows
 * pass top-level windows or descendants through one shared filter, and the nth-control and
 * status-bar lookups build on the latter; FindTopWindow scans on its own and stops at its first
 * match. Class and title are compared as window_text cuts them, so nothing past 127 characters can
 * match.
 */
#include "automation/window_search.h"

#include "automation/window_text.h"

#include <optional>

namespace quarrix {
namespace {

const QString kStatusBarClass = QStringLiteral("msctls_statusbar32");
const QString kTrayClass = QStringLiteral("shell_traywnd");

// One zero side is enough to fail: a window 200 wide and 0 high has no area.
bool hasArea(WindowHandle window) {
    const QRect rect = windowSystemPort().rectangle(window);
    return rect.width() != 0 && rect.height() != 0;
}

// The rule both searches share, over the candidates in enumeration order.
WindowList collect(const QList<WindowHandle>& candidates, const QString& className,
                   const QString& titlePart, bool visibleOnly) {
    WindowSystemPort& windows = windowSystemPort();
    WindowList found;
    QString firstTitle;
    for (const WindowHandle window : candidates) {
        if (visibleOnly && !windows.isVisible(window))
            continue;
        if (!hasArea(window))
            continue;
        if (!className.isEmpty() &&
            WindowClassName(window).compare(className, Qt::CaseInsensitive) != 0)
            continue;
        const QString title = WindowTitle(window);
        if (!titlePart.isEmpty() && !title.contains(titlePart, Qt::CaseInsensitive))
            continue;
        found.append(window);
        // With a title part, windows A, B and C with titles of 9, 5 and 7 characters come out as
        // B, A, C: B takes the front and sends A to the end, then C is not shorter than B and
        // stays where it was appended.
        if (found.size() == 1) {
            firstTitle = title;
        } else if (!titlePart.isEmpty() && title.size() < firstTitle.size()) {
            // The shorter title takes the first place; the one it displaces goes to the end.
            found.last() = found.first();
            found.first() = window;
            firstTitle = title;
        }
    }
    return found;
}

// No value means no bar or several, which differs from a single bar with blank text; StatusBarText
// turns to the foreground window only in the first case.
std::optional<QString> onlyStatusBarText(WindowHandle window) {
    const WindowList bars = FindChildWindows(window, kStatusBarClass, QString());
    if (bars.size() != 1)
        return std::nullopt;
    return WindowText(bars.first());
}

} // namespace

WindowHandle FindTopWindow(const QString& classPart, const QString& titlePart) {
    WindowSystemPort& windows = windowSystemPort();
    for (const WindowHandle window : windows.topLevelWindows()) {
        if (windows.isVisible(window) &&
            WindowClassName(window).contains(classPart, Qt::CaseInsensitive) &&
            WindowTitle(window).contains(titlePart, Qt::CaseInsensitive))
            return window;
    }
    return 0;
}

WindowList FindWindows(const QString& className, const QString& titlePart, bool visibleOnly) {
    return collect(windowSystemPort().topLevelWindows(), className, titlePart, visibleOnly);
}

WindowList FindChildWindows(WindowHandle parent, const QString& className,
                            const QString& titlePart) {
    return collect(windowSystemPort().descendants(parent), className, titlePart, false);
}

WindowHandle NthChildWindow(WindowHandle parent, const QString& className, int n) {
    // The empty title part switches off the reordering in collect, so `n` counts in enumeration
    // order. Controls without area are dropped before the counting and do not use up an index.
    const WindowList found = FindChildWindows(parent, className, QString());
    return n >= 0 && found.size() > n ? found.at(n) : 0;
}

QString StatusBarText(WindowHandle window) {
    if (const std::optional<QString> text = onlyStatusBarText(window))
        return *text;
    return onlyStatusBarText(windowSystemPort().foregroundWindow()).value_or(QString());
}

WindowHandle TopOwnerWindow(WindowHandle window) {
    WindowSystemPort& windows = windowSystemPort();
    const QList<WindowHandle> topLevel = windows.topLevelWindows();
    // A start directly under the tray lifts the stop below, so the climb may go on to the tray
    // window itself; from anywhere else it ends at the window just beneath the tray.
    const bool ownParentIsTray =
        WindowClassName(windows.parent(window)).compare(kTrayClass, Qt::CaseInsensitive) == 0;
    WindowHandle current = window;
    // Bounded by the depth of any real tree; a cycle in a broken tree cannot hold it forever.
    for (int depth = 0; depth < 1000 && !topLevel.contains(current); ++depth) {
        const WindowHandle parent = windows.parent(current);
        // A window without a parent ends the climb even if it is missing from the top-level list,
        // and is itself the answer.
        if (parent == 0)
            break;
        if (!ownParentIsTray &&
            WindowClassName(parent).compare(kTrayClass, Qt::CaseInsensitive) == 0)
            break;
        current = parent;
    }
    return current;
}

} // namespace quarrix
