#pragma once
// The settings dialog: the application settings as controls. Most values are taken over by
// "閉じる"; the file-name date prefix and its format take effect as they are edited. Nothing is
// written to Conf.txt here: the program writes it when it closes.
#include "core/app_settings.h"
#include "core/controls.h"
#include "core/path_rules.h"
#include "desktop/installed_programs.h"
#include "sitelist/program_settings_page.h"

#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace quarrix {

// A streaming tool option's caption: the tool's name and the folder it was found in, or that it
// was not found.
QString StreamingToolCaption(int tool, const QString& folder);

// The items of cmbGmtDiff, "-12" to " 12", each 3 characters wide.
QStringList GmtDiffItems();
// A difference as its item shows it: right-aligned in 3 characters.
QString GmtDiffText(int hours);
// The whole number an item shows; a minus sign apart from the digits still belongs to them.
int GmtDiffValue(const QString& text);

// The characters the date-format box refuses, in the order its message names them.
inline const QString RefusedDateFormatCharacters = NameUnsafeCharacters();

class SettingDialogModel final : private ControlEvents {
public:
    // `lookup` finds the install folders of the capture tools.
    explicit SettingDialogModel(AppSettings& settings, UninstallLookup lookup);
    ~SettingDialogModel() override;
    SettingDialogModel(const SettingDialogModel&) = delete;
    SettingDialogModel& operator=(const SettingDialogModel&) = delete;

    // The groups, captioned "その他", "保存", "GMT", "ストリーミングツール", "VLCの設定".
    Frame frOther{QStringLiteral("frOther")};
    Frame frSave{QStringLiteral("frSave")};
    Frame frGmt{QStringLiteral("frGmt")};
    Frame frStreaming{QStringLiteral("frStreaming")};
    Frame frVlc{QStringLiteral("frVlc")};

    CheckControl chkAddDate{QStringLiteral("chkAddDate")};
    Frame frAddDateFormat{QStringLiteral("frAddDateFormat")};
    Label lblAddDateFormat{QStringLiteral("lblAddDateFormat")};
    TextControl txtAddDateFormat{QStringLiteral("txtAddDateFormat")};
    CheckControl ChkAutoClose{QStringLiteral("ChkAutoClose")};

    Label lblDefaultSavePath{QStringLiteral("lblDefaultSavePath")};
    TextControl txtDefaultSavePath{QStringLiteral("txtDefaultSavePath")};
    Button cmdSaveFolderPath{QStringLiteral("cmdSaveFolderPath")};
    CheckControl chkOpenFolder{QStringLiteral("chkOpenFolder")};

    CheckControl ChkGMTDate{QStringLiteral("ChkGMTDate")};
    Frame frGmtDiff{QStringLiteral("frGmtDiff")};
    Label lblGmtDiff{QStringLiteral("lblGmtDiff")};
    ComboControl cmbGmtDiff{QStringLiteral("cmbGmtDiff")};

    // Option buttons: 0 VLC media player, 1 GetASFStream, captioned with their install folders.
    std::array<CheckControl, 2> OptStreaming{CheckControl{QStringLiteral("OptStreaming(0)")},
                                             CheckControl{QStringLiteral("OptStreaming(1)")}};
    CheckControl ChkVLCShow{QStringLiteral("ChkVLCShow")}; // never shown

    CheckControl ChkWmaToMp3{QStringLiteral("ChkWmaToMp3")};
    Button cmdClose{QStringLiteral("cmdClose")};

    // Every control above, for views.
    const std::vector<Control*>& all() const { return all_; }

    // The second page: the settings of quarrix.conf, taken over by "閉じる" as well.
    ProgramSettingsPage programSettings;

    // The tool the dialog keeps while it is open; a stored number that has no option stays.
    int selectedTool() const { return selectedTool_; }

    // Opening: the controls from the settings.
    void Form_Load();
    // A character typed into txtAddDateFormat; false when it is refused (after saying so).
    bool txtAddDateFormat_KeyPress(QChar key);
    // The folder button: the chosen folder, relative to the program's folder where possible.
    void cmdSaveFolderPath_Click();
    // "閉じる": takes the values over; a quarrix.conf value that cannot be used is said in a
    // message and keeps its old value. The view closes the dialog afterwards.
    void cmdClose_Click();

    // Views hear every change of a control's state.
    void addObserver(std::function<void(const Control&)> observer);

private:
    void valueChanged(Control& control) override;
    void stateChanged(const Control& control) override;

    AppSettings& settings_;
    UninstallLookup lookup_;
    int selectedTool_ = 0;
    std::vector<Control*> all_;
    std::vector<std::function<void(const Control&)>> observers_;
};

} // namespace quarrix
