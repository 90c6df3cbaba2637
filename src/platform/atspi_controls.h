#pragma once
// The controls of other programs' windows as AT-SPI shows them. Every function takes and returns
// plain object pointers; a returned object carries a reference the caller releases with
// ReleaseAccessible.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

struct _AtspiAccessible;

namespace quarrix {

using Accessible = _AtspiAccessible;

// Connects to the accessibility bus once; false when there is none. News of programs that come
// and go arrives with the events of the main loop, which every wait lets run.
bool StartAccessibility();

void ReleaseAccessible(Accessible* object);

// The frame or dialog of the program `processId` that shows the window titled `title` at `rect`:
// the one of that name (the nearest to the rectangle among equals), else the program's only one.
// None for our own process (it would have to answer the call it is waiting in) and, for a while,
// for a program that let a call run out.
Accessible* AccessibleWindowOf(qint64 processId, const QString& title, QRect rect);

// Everything inside, parents before their children, in the order the program lists them.
QList<Accessible*> AccessibleDescendants(Accessible* window);
// The parent object; nullptr at the top.
Accessible* AccessibleParent(Accessible* object);
// Whether the object is one of its program's windows (a child of the application).
bool IsAccessibleWindow(Accessible* object);
// The deepest object under a screen point inside `window`; nullptr when none.
Accessible* AccessibleAtPoint(Accessible* window, QPoint point);

// The window-class name of a role: "Button", "Static", "Edit", "msctls_statusbar32", else the
// role's own name. "" for an object that is gone.
QString AccessibleClassName(Accessible* object);
// An edit box's contents, else the accessible name.
QString AccessibleText(Accessible* object);
QString AccessibleObjectName(Accessible* object);
QRect AccessibleExtents(Accessible* object);
bool AccessibleShowing(Accessible* object);

// The press (or click) action.
bool PressAccessible(Accessible* object);
bool SetAccessibleText(Accessible* object, const QString& text);

} // namespace quarrix
