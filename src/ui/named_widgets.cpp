/*
 * Names lead to widgets and menu actions through two separate maps, whose guarded pointers turn
 * null when Qt deletes the object.
 */
#include "ui/named_widgets.h"

#include <QAction>
#include <QWidget>

namespace quarrix {

void NamedWidgets::add(const QString& name, QWidget* widget) {
    widget->setObjectName(name);
    // A repeated name replaces the earlier entry.
    widgets_.insert(name, widget);
}

void NamedWidgets::addMenu(const QString& name, QAction* menuAction) {
    menuAction->setObjectName(name);
    menus_.insert(name, menuAction);
}

// An unknown name does nothing; one present in both maps changes both.
void NamedWidgets::setEnabled(const QString& name, bool enabled) {
    if (QWidget* w = widget(name))
        SetWidgetEnabled(w, enabled);
    if (QAction* m = menu(name); m && m->isEnabled() != enabled)
        m->setEnabled(enabled);
}

void SetWidgetEnabled(QWidget* widget, bool enabled) {
    // Its own state, not the one inherited from a disabled parent.
    if (widget->testAttribute(Qt::WA_ForceDisabled) == enabled)
        widget->setEnabled(enabled);
}

} // namespace quarrix
