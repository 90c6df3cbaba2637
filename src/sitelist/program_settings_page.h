#pragma once
// The settings dialog's page of quarrix.conf: one row a setting of the table, in its order, a
// switch as a check box and any other value as a text box, each captioned with its key and
// explained in its tooltip. New settings appear without a change here.
#include "core/controls.h"
#include "core/program_settings.h"

#include <QString>
#include <memory>
#include <vector>

namespace quarrix {

struct ProgramSettingRow {
    ProgramSettingField field;
    Label caption;      // "lblSetting(key)": the key; not shown for a switch
    TextControl value;  // "txtSetting(key)": numbers and texts
    CheckControl check; // "chkSetting(key)": switches, captioned with the key
    ProgramSettingRow(const ProgramSettingField& f);
    bool isSwitch() const { return field.kind == ProgramSettingKind::Switch; }
};

class ProgramSettingsPage {
public:
    ProgramSettingsPage();

    const std::vector<std::unique_ptr<ProgramSettingRow>>& rows() const { return rows_; }
    ProgramSettingRow* row(const QString& key) const;

    // The page's caption: "quarrix.conf".
    QString caption() const { return kProgramSettingsName; }

    // The controls from the file's values (not this run's command-line overrides).
    void load();
    // Takes the values over into the file's values, which the program writes when it closes. A
    // value a setting cannot take keeps the old one; each is described in the returned lines
    // ("key: why"), empty when all were taken.
    QStringList take();

private:
    std::vector<std::unique_ptr<ProgramSettingRow>> rows_;
};

} // namespace quarrix
