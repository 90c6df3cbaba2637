#include "desktop/about_box_model.h"

#include "core/desktop_port.h"
#include "core/message_port.h"
#include "core/path_rules.h"
#include "core/program_folder.h"
#include "desktop/shipped_files.h"

#include <QStringList>

namespace quarrix {

QString VersionLabel(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers.append(QString::number(i < parts.size() ? parts.at(i).trimmed().toInt() : 0));
    return QStringLiteral("バージョン　") + numbers.join(QLatin1Char('.'));
}

void AboutBoxModel::lblUrl_Click() const {
    desktopPort().openUrl(lblUrl);
}

void AboutBoxModel::lblMail_Click() const {
    desktopPort().openUrl(QStringLiteral("mailto:") + lblMail);
}

void AboutBoxModel::lblRecord_Click() const {
    QString path = ShippedFilePath(ChangeHistoryFileName);
    // A missing file still goes to the desktop, which reports it as any file it cannot open.
    if (path.isEmpty())
        path = ProgramFolder() + PathSeparator() + ChangeHistoryFileName;
    desktopPort().openUrl(path);
}

bool StartSysInfo(const UninstallLookup& lookup) {
    const QString command = lookup ? lookup(SystemInformationDisplayNames) : QString();
    if (!command.isEmpty()) {
        QString program = ProgramPartOf(command.trimmed());
        if (program.size() >= 2 && program.startsWith(QLatin1Char('"')) &&
            program.endsWith(QLatin1Char('"')))
            program = program.mid(1, program.size() - 2);
        // The path is started as found; a program that is gone ends in the message below.
        if (desktopPort().startProgram(program, {}) != 0)
            return true;
    }
    messagePort().show(SystemInformationMissingText, QStringLiteral("Quarrix"), MessageButtons::Ok,
                       MessageIcon::None);
    return false;
}

} // namespace quarrix
