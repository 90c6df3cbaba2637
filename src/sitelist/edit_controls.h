#pragma once
// The edit controls of the main window: the working copy of the current URL list row. The crawler
// and the download engine read the settings of the row they work on from here, after making that
// row the current one.
#include "core/controls.h"

#include <array>

namespace quarrix {

class EditControls {
public:
    EditControls();
    EditControls(const EditControls&) = delete;
    EditControls& operator=(const EditControls&) = delete;

    // The settings of the row.
    TextControl txtDescription{QStringLiteral("txtDescription")};
    TextControl txtUrl_Root{QStringLiteral("txtUrl_Root")};
    ComboControl cmbUrl_SubPattern{QStringLiteral("cmbUrl_SubPattern")};
    ComboControl cmbDepth{QStringLiteral("cmbDepth"), KeyRule::Digits};
    ComboControl cmbFilePattern{QStringLiteral("cmbFilePattern")};
    TextControl txtSavePath{QStringLiteral("txtSavePath"), KeyRule::FolderPath};
    CheckControl ChkSkip{QStringLiteral("ChkSkip")};
    CheckControl ChkOnlyInSite{QStringLiteral("ChkOnlyInSite")};
    CheckControl ChkOverWrite{QStringLiteral("ChkOverWrite")};
    CheckControl ChkTreeFolder{QStringLiteral("ChkTreeFolder")};
    OptionPair Opt{QStringLiteral("Opt")}; // 0 crawl ("パターン"), 1 date-format URLs ("日付書式")
    TextControl txtFileFormat{QStringLiteral("txtFileFormat")};
    ComboControl cmbDate{QStringLiteral("cmbDate"), KeyRule::DigitsAndPoint};
    std::array<ComboControl, 2> cmbBefore{
        ComboControl{QStringLiteral("cmbBefore(0)"), KeyRule::Digits},
        ComboControl{QStringLiteral("cmbBefore(1)"), KeyRule::Digits}};
    CheckControl ChkModify{QStringLiteral("ChkModify")};
    CheckControl ChkDispModify{QStringLiteral("ChkDispModify")};

    // Frames and buttons whose visibility follows the settings.
    std::array<Frame, 2> frOpt{Frame{QStringLiteral("frOpt(0)")},
                               Frame{QStringLiteral("frOpt(1)")}};
    Frame frGo_All{QStringLiteral("frGo_All")};
    std::array<Button, 2> cmdGo_All{Button{QStringLiteral("cmdGo_All(0)")},
                                    Button{QStringLiteral("cmdGo_All(1)")}};
    Frame frDepth{QStringLiteral("frDepth")};
    Frame frModify{QStringLiteral("frModify")};

    // Every control above, for wiring and for views.
    const std::array<Control*, 24>& all() const { return all_; }
    // The controls whose value belongs to the row.
    bool holdsRowSetting(const Control& control) const;

    bool dateFormatMode() const { return Opt.isSelected(1); }

    // Copies a row, split into its fields, into the controls, field by field in a fixed order;
    // each control that changes raises its change event. The fields of "" empty them.
    void loadRow(const QStringList& fields);
    // The row fields for the controls at position `index` of the list (none holds a TAB).
    QStringList rowFields(int index) const;

    // Makes the controls that follow `changed` show its new value: the mode switch, the depth frame
    // and child-list button after the sub-URL pattern, the modified-date controls after their
    // boxes.
    void followValue(const Control& changed);

private:
    std::array<Control*, 24> all_;
};

} // namespace quarrix
