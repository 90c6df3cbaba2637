/*
 * User input and control state take two separate paths here. Typing, clicks and choices reach a
 * control through Qt signals that the widget setters used for mirroring do not emit, so showing a
 * value never feeds back into the control. Every bind function hands its widget to add, which
 * registers the name, stores a function that shows the value and mirrors at once; later calls of
 * mirror or mirrorAll replay the stored functions. The lambdas hold plain references and pointers,
 * so controls and widgets must stay alive while they can still be called.
 */
#include "ui/main_window_bindings.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

namespace quarrix {
namespace {

// Clearing an editable combo also empties its edit field, so the text is saved first and put back
// after the refill. The blocker keeps the combo from reporting these intermediate states.
void showItems(QComboBox* combo, const QStringList& items) {
    const QString text = combo->currentText();
    const QSignalBlocker block(combo);
    combo->clear();
    for (const QString& item : items) {
        // An empty entry separates groups of presets.
        if (item.isEmpty())
            combo->insertSeparator(combo->count());
        else
            combo->addItem(item);
    }
    combo->setEditText(text);
}

} // namespace

void MainWindowBindings::add(const Control& control, const QString& name, QWidget* widget,
                             std::function<void()> mirrorValue) {
    names_.add(name, widget);
    boundNames_.insert(name);
    // The control's address is the key, and one control may own several bindings: an OptionPair
    // appends one for each of its two buttons.
    bindings_[&control].append({&control, name, widget, std::move(mirrorValue)});
    mirror(control);
}

void MainWindowBindings::bindText(TextControl& control, QLineEdit* edit) {
    // textEdited fires for the user's edits but not for setText, which breaks the loop between
    // widget and control.
    connect(edit, &QLineEdit::textEdited, this,
            [&control](const QString& text) { control.setText(text); });
    edit->installEventFilter(this);
    keyFilters_.insert(edit, &control);
    add(control, control.name(), edit, [&control, edit] {
        // The comparison matters while typing: setText moves the cursor to the end, even for equal
        // text.
        if (edit->text() != control.text())
            edit->setText(control.text());
    });
}

void MainWindowBindings::bindCombo(ComboControl& control, QComboBox* combo, bool presets) {
    // This must come first: a combo has no line edit until it is editable.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);
    QLineEdit* edit = combo->lineEdit();
    connect(edit, &QLineEdit::textEdited, this,
            [&control](const QString& text) { control.setText(text); });
    // activated reports the user's choice, also of the item already current, and stays silent when
    // mirroring changes the combo.
    connect(combo, &QComboBox::activated, this, [&control, combo, presets, this](int index) {
        const QString item = combo->itemText(index);
        if (!presets) {
            control.setText(item);
            return;
        }
        // The text cannot change inside the choose event: the expression replaces the item a
        // moment later.
        control.choosePresetItem(item);
        QTimer::singleShot(10, this, [&control] { control.finishPresetChoice(); });
    });
    edit->installEventFilter(this);
    keyFilters_.insert(edit, &control);
    // Shared so that every copy of the stored function remembers the same list. The items are
    // rebuilt only when they differ from it, not on each change of text.
    auto shownItems = std::make_shared<QStringList>();
    add(control, control.name(), combo, [&control, combo, shownItems] {
        if (*shownItems != control.items()) {
            *shownItems = control.items();
            showItems(combo, control.items());
        }
        if (combo->currentText() != control.text())
            combo->setEditText(control.text());
    });
}

void MainWindowBindings::bindCheck(CheckControl& control, QCheckBox* box) {
    connect(box, &QCheckBox::clicked, this,
            [&control](bool checked) { control.setChecked(checked); });
    add(control, control.name(), box, [&control, box] {
        if (box->isChecked() != control.checked())
            box->setChecked(control.checked());
    });
}

void MainWindowBindings::bindOptions(OptionPair& control, QRadioButton* first,
                                     QRadioButton* second) {
    QRadioButton* buttons[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        QRadioButton* button = buttons[i];
        connect(button, &QRadioButton::clicked, this, [&control, i] { control.select(i); });
        // A control named "Opt" registers as "Opt(0)" and "Opt(1)"; isBound knows these names, not
        // the bare "Opt".
        const QString name = control.name() + u'(' + QString::number(i) + u')';
        add(control, name, button, [&control, button, i] {
            if (button->text() != control.optionCaption[i])
                button->setText(control.optionCaption[i]);
            if (button->toolTip() != control.optionToolTip[i])
                button->setToolTip(control.optionToolTip[i]);
            // Among auto-exclusive buttons Qt ignores unchecking the checked one. When the
            // selection moves from 0 to 1, button 0 therefore changes only once button 1 is
            // checked in the next binding.
            if (button->isChecked() != control.isSelected(i))
                button->setChecked(control.isSelected(i));
        });
    }
}

void MainWindowBindings::bindPlain(Control& control, QWidget* widget) {
    add(control, control.name(), widget, [&control, widget] {
        const QString& caption = control.caption();
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->text() != caption)
                label->setText(caption);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            if (button->text() != caption)
                button->setText(caption);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->title() != caption)
                group->setTitle(caption);
        }
    });
}

// Radio buttons are left out of the tooltip step because bindOptions gives each its own. An empty
// tooltip or check box caption in the control leaves the widget's present one standing.
void MainWindowBindings::mirrorCommon(const Control& control, const QString& name,
                                      QWidget* widget) {
    // The status changes for every file of a run; a widget told nothing new does no work.
    if (!qobject_cast<QRadioButton*>(widget) && !control.toolTip().isEmpty() &&
        widget->toolTip() != control.toolTip())
        widget->setToolTip(control.toolTip());
    // A check box or button shows its caption itself; combos and boxes have none.
    if (auto* box = qobject_cast<QCheckBox*>(widget);
        box && !control.caption().isEmpty() && box->text() != control.caption())
        box->setText(control.caption());
    // Both the control and the busy lock must agree. The lock is asked by binding name, so the two
    // options of a pair can differ; setBusyLock itself mirrors nothing.
    SetWidgetEnabled(widget, control.enabled() && unlocked(name));
    // A child not yet shown counts as hidden without having been hidden; only an explicit hide
    // keeps it from showing with its window. A widget still without its parent would open as a
    // window of its own if shown, so it waits for the next mirror.
    const bool explicitlyHidden =
        widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // A fresh child of a visible control gives false == true, so nothing is called and it shows
    // with its window. If the control is invisible, false == false hides it explicitly; once
    // visible again, true == true shows it.
    if (explicitlyHidden == control.visible() && (widget->parentWidget() || !control.visible()))
        widget->setVisible(control.visible());
}

void MainWindowBindings::mirror(const Control& control) {
    const auto found = bindings_.constFind(&control);
    // A control without bindings is simply skipped, so callers need not ask first.
    if (found == bindings_.constEnd())
        return;
    // The loop reads the list inside the hash, so a mirrorValue function must not add bindings.
    for (const Binding& binding : *found) {
        mirrorCommon(*binding.control, binding.name, binding.widget);
        binding.mirrorValue();
    }
}

void MainWindowBindings::mirrorAll() {
    for (const QList<Binding>& list : std::as_const(bindings_)) {
        for (const Binding& binding : list) {
            mirrorCommon(*binding.control, binding.name, binding.widget);
            binding.mirrorValue();
        }
    }
}

bool MainWindowBindings::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // An object without an entry yields null, and its keys pass.
        const TextControl* control = keyFilters_.value(watched);
        // The cast relies on the KeyPress test above. Backspace gives an unprintable character and
        // an arrow key gives no text, so neither is put to acceptsKey.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Refused characters are dropped silently; editing and shortcut keys pass.
        if (control && typed.size() == 1 && typed[0].isPrint() && !control->acceptsKey(typed[0]))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quarrix
