#pragma once
// The main window's widgets and menus by their control names ("cmdOrder(0)" for index 0 of an
// array), so the busy lock and the tests can reach them as the other parts name them.
#include <QHash>
#include <QPointer>
#include <QString>

class QAction;
class QWidget;

namespace quarrix {

class NamedWidgets {
public:
    // Also sets the widget's object name.
    void add(const QString& name, QWidget* widget);
    void addMenu(const QString& name, QAction* menuAction);

    QWidget* widget(const QString& name) const { return widgets_.value(name); }
    QAction* menu(const QString& name) const { return menus_.value(name); }

    // The enabled state of a named widget or menu; `enabled` combines what the models say.
    void setEnabled(const QString& name, bool enabled);

private:
    QHash<QString, QPointer<QWidget>> widgets_;
    QHash<QString, QPointer<QAction>> menus_;
};

// Sets a widget's own enabled state only when it differs, so that mirroring the same state again
// sends no events.
void SetWidgetEnabled(QWidget* widget, bool enabled);

} // namespace quarrix
