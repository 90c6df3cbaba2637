#pragma once
// The state of the main window's controls as plain values. Setting a value through its setter
// raises the control's change event, as typing or clicking would; views mirror the state and
// forward input.
#include "core/key_filters.h"

#include <QString>
#include <QStringList>

namespace quarrix {

class Control;

// Who hears a control: its change events (the handlers) and every change of its state (the views).
class ControlEvents {
public:
    virtual ~ControlEvents() = default;
    // The text, value or selection changed: the control's change or click event.
    virtual void valueChanged(Control& control) = 0;
    // Anything a view shows changed: value, visible, enabled, tooltip, caption or items.
    virtual void stateChanged(const Control& control) = 0;
};

class Control {
public:
    explicit Control(QString name) : name_(std::move(name)) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // The control's name in the window, "cmbBefore(1)" for a member of a control array.
    const QString& name() const { return name_; }

    bool visible() const { return visible_; }
    void setVisible(bool visible);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The text a check box, option or button shows beside itself; a label's text.
    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    const QString& toolTip() const { return toolTip_; }
    void setToolTip(const QString& toolTip);

    void setEvents(ControlEvents* events) { events_ = events; }

protected:
    void raiseValueChanged();
    void raiseStateChanged();
    // A new value: the views first, then the change event.
    void raiseChange();

private:
    QString name_;
    bool visible_ = true;
    bool enabled_ = true;
    QString caption_;
    QString toolTip_;
    ControlEvents* events_ = nullptr;
};

// Frames, buttons and labels: their state is what every control has.
using Frame = Control;
using Button = Control;
using Label = Control;

class TextControl : public Control {
public:
    TextControl(QString name, KeyRule keyRule = KeyRule::FreeText)
        : Control(std::move(name)), keyRule_(keyRule) {}

    const QString& text() const { return text_; }
    // Raises the change event only when the text differs, as a text box does.
    void setText(const QString& text);

    // Whether a typed character reaches the text; refused ones are dropped silently.
    bool acceptsKey(QChar key) const { return AcceptsKey(keyRule_, key); }

private:
    QString text_;
    KeyRule keyRule_;
};

// A combo box: a text with a drop-down list of items.
class ComboControl : public TextControl {
public:
    using TextControl::TextControl;

    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);

    // Choosing a preset item "label : expression" shows the item, and a moment later (the text
    // cannot change inside the choose event) only the expression. The window's one-shot timer, or a
    // test, completes the choice with finishPresetChoice().
    void choosePresetItem(const QString& itemText);
    bool presetChoicePending() const { return pendingPreset_; }
    void finishPresetChoice();

private:
    QStringList items_;
    bool pendingPreset_ = false;
};

// The expression of a preset item: the text after the first colon with spaces at both ends removed;
// a text without a colon as it is.
QString PresetExpression(const QString& itemText);

class CheckControl : public Control {
public:
    using Control::Control;
    // 0 unchecked, 1 checked.
    int value() const { return checked_ ? 1 : 0; }
    bool checked() const { return checked_; }
    // Raises the click event only when the value differs.
    void setChecked(bool checked);

private:
    bool checked_ = false;
};

// A pair of option buttons of which exactly one is selected. The pair has one visible and one
// enabled state; each button has its own caption and tooltip.
class OptionPair : public Control {
public:
    using Control::Control;
    QString optionCaption[2];
    QString optionToolTip[2];
    int selectedIndex() const { return selected_; }
    bool isSelected(int index) const { return selected_ == index; }
    // Raises the click event only when the selection moves.
    void select(int index);

private:
    int selected_ = 0;
};

} // namespace quarrix
