#pragma once
// Finding windows and controls by class, title and place.
#include "core/window_system_port.h"

#include <QList>
#include <QString>

namespace quarrix {

// A search's result, best match first; empty when nothing matched. With a title filter the first
// entry is the matching window with the shortest title (the earliest of equals); without one the
// list keeps the enumeration order.
using WindowList = QList<WindowHandle>;

// The first visible top-level window whose class and title contain the parts, ignoring case (an
// empty part matches anything); 0 when none.
WindowHandle FindTopWindow(const QString& classPart, const QString& titlePart);

// Top-level windows of a size other than zero whose class equals `className` (ignoring case, ""
// for any) and whose title contains `titlePart` (ignoring case); invisible ones too unless
// `visibleOnly`.
WindowList FindWindows(const QString& className, const QString& titlePart, bool visibleOnly);

// The same rule over every control inside `parent`, at any depth, visible or not.
WindowList FindChildWindows(WindowHandle parent, const QString& className,
                            const QString& titlePart);

// The control of that class after `n` others of it inside `parent` (n = 0: the first); 0 when
// there are not that many.
WindowHandle NthChildWindow(WindowHandle parent, const QString& className, int n);

// The text of the one status bar of the window, else of the foreground window's one; "" when
// neither has exactly one.
QString StatusBarText(WindowHandle window);

// The top-level window a control sits in (a top-level window is its own).
WindowHandle TopOwnerWindow(WindowHandle window);

} // namespace quarrix
