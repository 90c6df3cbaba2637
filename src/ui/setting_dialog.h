#pragma once
// The settings dialog "設定": modeless, one at a time, with a page of the Conf.txt settings and one
// of quarrix.conf's. "閉じる" takes the values over; the close box discards them, except the
// file-name date prefix, which took effect while it was edited.
#include "sitelist/setting_dialog_model.h"
#include "ui/control_bindings.h"

#include <QWidget>

namespace quarrix {

class SettingDialog final : public QWidget {
    Q_OBJECT
public:
    // The dialog of "ツール" > "設定": the open one brought forward, else a new one filled from the
    // settings. The capture tools are looked up among the installed programs.
    static SettingDialog* open(AppSettings& settings = appSettings(),
                               UninstallLookup lookup = nullptr);

    SettingDialog(AppSettings& settings, UninstallLookup lookup, QWidget* parent = nullptr);

    SettingDialogModel& model() { return model_; }

private:
    QWidget* programSettingsPage();

    SettingDialogModel model_;
    ControlBindings bindings_;
};

} // namespace quarrix
