#pragma once
// The about box: the program's title, version and description, its links and the system
// information button.
#include "desktop/installed_programs.h"

#include <QString>
#include <QStringList>

namespace quarrix {

// "バージョン　" (with a full-width space) and the version text: "0.08.1" reads
// "バージョン　0.8.1".
QString VersionLabel(const QString& version);

// The display names a system information program is installed under on the desktops we know.
inline const QString SystemInformationDisplayNames =
    QStringLiteral("System Information,System Profiler,HardInfo,Info Center,KInfoCenter,"
                   "System Monitor");

// The programs that show the system's information on the desktops we know, tried in this order
// after the display names.
inline const QStringList SystemInformationPrograms{
    QStringLiteral("gnome-system-monitor"), QStringLiteral("hardinfo"),
    QStringLiteral("kinfocenter"), QStringLiteral("xfce4-taskmanager")};

// The title of the program's text window when it shows the system's information itself.
inline const QString SystemInformationTitle = QStringLiteral("システム情報");

// What the program shows without a system information program: the kernel as `uname -a` tells
// it, then the operating system's os-release file.
QString SystemInformationText();

// The message shown when no system information can be shown at all.
inline const QString SystemInformationMissingText =
    QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません");

struct AboutBoxModel {
    QString Caption = QStringLiteral("Quarrixのバージョン情報");
    QString lblTitle = QStringLiteral("Quarrix");
    QString lblVersion = VersionLabel(QStringLiteral(QUARRIX_VERSION));
    QString lblDescription = QStringLiteral(
        "指定したパターンに合うファイルをWebサイトから探し出し、まとめてダウンロードします。");
    QString lblUrl = QStringLiteral("https://quarrix.example.org");
    QString lblMail = QStringLiteral("support@quarrix.example.org");
    QString lblRecord = QStringLiteral("変更履歴");

    void lblUrl_Click() const;
    void lblMail_Click() const;
    void lblRecord_Click() const;
};

// Starts the desktop's system information program (by its display name, else one of
// SystemInformationPrograms on PATH), else shows SystemInformationText() in the program's text
// window; says that nothing is available only when even that text is empty. True when something
// was shown.
bool StartSysInfo(const UninstallLookup& lookup);

} // namespace quarrix
