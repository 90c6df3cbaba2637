/*
 * Setters compare before they store, so writing back the value a control already has raises
 * nothing and cannot start a loop between handlers. Visibility, enabling, captions, tooltips and
 * items reach only stateChanged; text, checks and selections raise both events. A preset choice
 * takes two calls, choosePresetItem and then finishPresetChoice.
 */
#include "core/controls.h"

#include "core/space_trim.h"

namespace quarrix {
namespace {

// True when the value moved, so only real changes reach the views and the handlers.
template <typename T> bool changeTo(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void Control::setVisible(bool visible) {
    if (changeTo(visible_, visible))
        raiseStateChanged();
}

void Control::setEnabled(bool enabled) {
    if (changeTo(enabled_, enabled))
        raiseStateChanged();
}

void Control::setCaption(const QString& caption) {
    if (changeTo(caption_, caption))
        raiseStateChanged();
}

void Control::setToolTip(const QString& toolTip) {
    if (changeTo(toolTip_, toolTip))
        raiseStateChanged();
}

void Control::raiseValueChanged() {
    if (events_)
        events_->valueChanged(*this);
}

void Control::raiseStateChanged() {
    if (events_)
        events_->stateChanged(*this);
}

void Control::raiseChange() {
    raiseStateChanged();
    raiseValueChanged();
}

void TextControl::setText(const QString& text) {
    if (changeTo(text_, text))
        raiseChange();
}

void ComboControl::setItems(const QStringList& items) {
    if (changeTo(items_, items))
        raiseStateChanged();
}

void ComboControl::choosePresetItem(const QString& itemText) {
    setText(itemText);
    // Set after setText, so the handlers it runs do not yet see this choice as pending.
    pendingPreset_ = true;
}

void ComboControl::finishPresetChoice() {
    if (!pendingPreset_)
        return;
    // Cleared before setText, so a handler that calls back in here returns at once.
    pendingPreset_ = false;
    setText(PresetExpression(text()));
}

QString PresetExpression(const QString& itemText) {
    const qsizetype colon = itemText.indexOf(u':');
    if (colon < 0)
        return itemText;
    return TrimSpaces(itemText.mid(colon + 1));
}

void CheckControl::setChecked(bool checked) {
    if (changeTo(checked_, checked))
        raiseChange();
}

void OptionPair::select(int index) {
    // An index other than 1 selects option 0, which keeps selected_ at 0 or 1.
    if (changeTo(selected_, index == 1 ? 1 : 0))
        raiseChange();
}

} // namespace quarrix
