#pragma once
// Ties the controls of the models to their widgets: a widget shows its control's value, caption,
// tooltip, visibility and enabled state, and hands typing and clicks to the control, which runs
// the change handler. Widgets keep no state of their own.
#include "core/controls.h"
#include "ui/named_widgets.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace quarrix {

class MainWindowBindings final : public QObject {
    Q_OBJECT
public:
    explicit MainWindowBindings(NamedWidgets& names, QObject* parent = nullptr)
        : QObject(parent), names_(names) {}

    void bindText(TextControl& control, QLineEdit* edit);
    // Pattern combos replace a chosen preset by its expression a moment after the choice.
    void bindCombo(ComboControl& control, QComboBox* combo, bool presets = false);
    void bindCheck(CheckControl& control, QCheckBox* box);
    void bindOptions(OptionPair& control, QRadioButton* first, QRadioButton* second);
    // Frames, labels and buttons: what every control has; a label or button shows the caption.
    void bindPlain(Control& control, QWidget* widget);

    // Shows the control's state again (after the model told of a change).
    void mirror(const Control& control);
    void mirrorAll();
    // Whether a control name belongs to a bound control.
    bool isBound(const QString& name) const { return boundNames_.contains(name); }

    // Whether the busy lock lets a named control be used; the window's run status decides.
    void setBusyLock(std::function<bool(const QString& name)> unlocked) {
        unlocked_ = std::move(unlocked);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void add(const Control& control, const QString& name, QWidget* widget,
             std::function<void()> mirrorValue);
    void mirrorCommon(const Control& control, const QString& name, QWidget* widget);
    bool unlocked(const QString& name) const { return !unlocked_ || unlocked_(name); }

    struct Binding {
        const Control* control;
        QString name;
        QWidget* widget;
        std::function<void()> mirrorValue;
    };
    NamedWidgets& names_;
    QHash<const Control*, QList<Binding>> bindings_;
    QSet<QString> boundNames_;
    QHash<QObject*, const TextControl*> keyFilters_;
    std::function<bool(const QString&)> unlocked_;
};

} // namespace quarrix
