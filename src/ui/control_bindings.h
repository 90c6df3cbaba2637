#pragma once
// Widgets that mirror the controls of a model: a widget shows its control's visible and enabled
// state, caption, tooltip and value, and hands what the user does back to the control, whose
// change event then runs as the model says.
#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace quarrix {

class CheckControl;
class ComboControl;
class Control;
class TextControl;

class ControlBindings {
public:
    // A check box or option button; the button shows the model's value again after each click, so
    // a refused change (an option cleared) springs back.
    void bindCheck(CheckControl& control, QAbstractButton* button);
    // A one-line text box. Typed characters are offered to `acceptKey` first (the control's own
    // key rule when none is given); a refused one is dropped.
    void bindText(TextControl& control, QLineEdit* edit,
                  std::function<bool(QChar)> acceptKey = nullptr);
    // A combo box that the keyboard cannot change: only the mouse picks an item.
    void bindMouseOnlyCombo(ComboControl& control, QComboBox* combo);
    // Frames, labels and buttons: the state every control has; a group box or button shows the
    // caption as its title, a label as its text.
    void bindWidget(Control& control, QWidget* widget);

    // The model's notice that a control changed.
    void mirror(const Control& control);
    // Every bound control, once the model is filled.
    void mirrorAll();

private:
    struct Binding {
        const Control* control;
        QWidget* widget;
        std::function<void()> show;
    };
    void add(Control& control, QWidget* widget, std::function<void()> showValue);

    std::vector<Binding> bindings_;
};

} // namespace quarrix
