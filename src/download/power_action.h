#pragma once
// The action that ends a bulk run, named by the word of the completion check box.
#include "core/power_port.h"

#include <QString>
#include <optional>

namespace quarrix {

// "スタンバイ" suspend, "休止" hibernate, "ログオフ" log off, "再起動" reboot, "シャットダウン"
// power off; any other word (also "閉じる") names none.
std::optional<PowerRequest> PowerRequestForWord(const QString& word);

// Performs the word's action, forced (other programs are not waited for); other words do nothing.
// False when the system refused the action.
bool PowerAction(const QString& word, bool force = true);

} // namespace quarrix
