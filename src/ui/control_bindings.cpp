/*
 * Ties the controls of a model to widgets in both directions. add stores a closure that copies a
 * control's state to its widget and runs it once; mirror runs it again when the model reports a
 * change. User actions travel the other way through Qt signals that setting a value from code does
 * not raise, so the two directions do not loop. Controls and widgets are held by plain pointers
 * and have to outlive their use here.
 */
#include "ui/control_bindings.h"

#include "core/controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace quarrix {
namespace {

// Runs `filter` on the watched widget's events; true swallows the event.
class EventFilter final : public QObject {
public:
    // The watched widget becomes the parent and deletes the filter with itself, so the callers of
    // new keep no pointer.
    EventFilter(QObject* watched, std::function<bool(QEvent*)> filter)
        : QObject(watched), filter_(std::move(filter)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override { return filter_(event); }

private:
    std::function<bool(QEvent*)> filter_;
};

void showCommonState(const Control& control, QWidget* widget) {
    widget->setVisible(control.visible());
    widget->setEnabled(control.enabled());
    widget->setToolTip(control.toolTip());
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(control.caption());
    else if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(control.caption());
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(control.caption());
}

} // namespace

void ControlBindings::add(Control& control, QWidget* widget, std::function<void()> showValue) {
    widget->setObjectName(control.name());
    bindings_.push_back({&control, widget, [&control, widget, showValue] {
                             showCommonState(control, widget);
                             if (showValue)
                                 showValue();
                         }});
    bindings_.back().show();
}

void ControlBindings::bindCheck(CheckControl& control, QAbstractButton* button) {
    button->setCheckable(true);
    if (button->autoExclusive())
        button->setAutoExclusive(false); // the model keeps its options exclusive
    add(control, button, [&control, button] {
        const QSignalBlocker quiet(button);
        button->setChecked(control.checked());
    });
    // clicked arrives after Qt has toggled the button, and a refused change may raise no event, so
    // the value is mirrored here in any case. The captured this requires the ControlBindings
    // object to stay in place while the button can be clicked.
    QObject::connect(button, &QAbstractButton::clicked, button, [this, &control, button] {
        control.setChecked(button->isChecked());
        mirror(control);
    });
}

void ControlBindings::bindText(TextControl& control, QLineEdit* edit,
                               std::function<bool(QChar)> acceptKey) {
    add(control, edit, [&control, edit] {
        // Setting a text moves the cursor to the end; while the user types, both texts are equal
        // and the cursor stays.
        if (edit->text() != control.text()) {
            const QSignalBlocker quiet(edit);
            edit->setText(control.text());
        }
    });
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [&control](const QString& text) { control.setText(text); });
    if (!acceptKey)
        acceptKey = [&control](QChar key) { return control.acceptsKey(key); };
    new EventFilter(edit, [acceptKey](QEvent* event) {
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Backspace and Enter give no printable character, so they pass without being offered to
        // acceptKey.
        return typed.size() == 1 && typed.at(0).isPrint() && !acceptKey(typed.at(0));
    });
}

void ControlBindings::bindMouseOnlyCombo(ComboControl& control, QComboBox* combo) {
    // Editable but read-only, so a text outside the items still shows as it is.
    combo->setEditable(true);
    combo->lineEdit()->setReadOnly(true);
    add(control, combo, [&control, combo] {
        const QSignalBlocker quiet(combo);
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown.append(combo->itemText(i));
        if (shown != control.items()) {
            combo->clear();
            combo->addItems(control.items());
        }
        // For a text outside the items indexOf gives -1, which selects nothing and empties the
        // field; setEditText then puts the text in, so it has to come second.
        combo->setCurrentIndex(int(control.items().indexOf(control.text())));
        combo->setEditText(control.text());
    });
    QObject::connect(combo, &QComboBox::activated, combo,
                     [&control, combo](int index) { control.setText(combo->itemText(index)); });
    const auto swallowKeys = [](QEvent* event) {
        return event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    };
    new EventFilter(combo, swallowKeys);
    new EventFilter(combo->lineEdit(), swallowKeys);
    // In the open list too, only Esc gets through, to close it again.
    new EventFilter(combo->view(), [swallowKeys](QEvent* event) {
        // The cast is reached only for the two key event types that swallowKeys accepts.
        return swallowKeys(event) && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape;
    });
}

void ControlBindings::bindWidget(Control& control, QWidget* widget) {
    add(control, widget, nullptr);
}

void ControlBindings::mirror(const Control& control) {
    for (const Binding& binding : bindings_) {
        // The search does not stop at a match, so a control bound to several widgets updates them
        // all; an unbound one is ignored.
        if (binding.control == &control)
            binding.show();
    }
}

void ControlBindings::mirrorAll() {
    for (const Binding& binding : bindings_)
        binding.show();
}

} // namespace quarrix
