/*
 * Builds a page of controls from the settings table and moves the values, as text, between these
 * controls and the saved program settings. The kind of a setting decides which of its row's
 * controls are visible and which one is read. load() has to run before take(), because take()
 * writes every row back, touched or not.
 */
#include "sitelist/program_settings_page.h"

namespace quarrix {

ProgramSettingRow::ProgramSettingRow(const ProgramSettingField& f)
    : field(f), caption(QStringLiteral("lblSetting(%1)").arg(f.key)),
      value(QStringLiteral("txtSetting(%1)").arg(f.key)),
      check(QStringLiteral("chkSetting(%1)").arg(f.key)) {
    caption.setCaption(f.key);
    check.setCaption(f.key);
    for (Control* control : {static_cast<Control*>(&caption), static_cast<Control*>(&value),
                             static_cast<Control*>(&check)})
        control->setToolTip(f.meaning);
    caption.setVisible(!isSwitch());
    value.setVisible(!isSwitch());
    check.setVisible(isSwitch());
}

ProgramSettingsPage::ProgramSettingsPage() {
    // The rows live on the heap, so pointers to them and their controls stay valid while the
    // vector grows.
    for (const ProgramSettingField& field : ProgramSettingFields())
        rows_.push_back(std::make_unique<ProgramSettingRow>(field));
}

ProgramSettingRow* ProgramSettingsPage::row(const QString& key) const {
    for (const auto& row : rows_)
        if (row->field.key == key)
            return row.get();
    return nullptr;
}

void ProgramSettingsPage::load() {
    const ProgramSettings& saved = savedProgramSettings();
    for (const auto& row : rows_) {
        const QString text = ProgramSettingText(saved, row->field.key);
        if (row->isSwitch())
            row->check.setChecked(text == u"1");
        else
            row->value.setText(text);
    }
}

QStringList ProgramSettingsPage::take() {
    // The rows are tried one by one on a copy that then replaces the saved settings; with one
    // refused text among three, the other two still count.
    ProgramSettings settings = savedProgramSettings();
    QStringList problems;
    for (const auto& row : rows_) {
        const QString text =
            row->isSwitch() ? QString::number(row->check.value()) : row->value.text();
        const QString why = SetProgramSetting(settings, row->field.key, text);
        if (!why.isEmpty())
            problems.append(row->field.key + QStringLiteral(": ") + why);
    }
    savedProgramSettings() = settings;
    return problems;
}

} // namespace quarrix
