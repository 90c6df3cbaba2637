/*
 * Carries out the about box's clicks and finds something to show as system information. Web and
 * mail links go to the browser launcher, while the change history is read from a shipped file and
 * handed on as text. StartSysInfo works down a chain, from an installed program to one on PATH to
 * the text built here, and stops at the first step that succeeds.
 */
#include "desktop/about_box_model.h"

#include "core/application_title.h"
#include "core/desktop_port.h"
#include "core/message_port.h"
#include "core/quotes.h"
#include "core/text_window_port.h"
#include "core/version_text.h"
#include "desktop/command_splitting.h"
#include "desktop/launching.h"
#include "desktop/shipped_files.h"
#include "desktop/text_in_editor.h"

#include <QFile>
#include <QStandardPaths>
#include <QStringList>

#include <sys/utsname.h>

namespace quarrix {

QString VersionLabel(const QString& version) {
    return QStringLiteral("バージョン　") + VersionText(version);
}

void AboutBoxModel::lblUrl_Click() const {
    OpenInBrowserWindow(lblUrl, false, false, false, false);
}

void AboutBoxModel::lblMail_Click() const {
    OpenInBrowserWindow(QStringLiteral("MailTo:") + lblMail, false, false, false, false);
}

void AboutBoxModel::lblRecord_Click() const {
    // The route of the log view: a terminal editor gets its terminal, and without any editor the
    // program's own window shows the history.
    const QString path = ShippedFilePath(ChangeHistoryFileName);
    QFile file(path);
    // A file that is found but cannot be opened goes the same way as one that is not found.
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        ShowTextInNotepad(QString::fromUtf8(file.readAll()), lblRecord);
        return;
    }
    // The bare name makes the launcher look in the program's folder, and report the file missing.
    LaunchProgram(ChangeHistoryFileName, QString(), 0, false, QString(), QString());
}

QString SystemInformationText() {
    QString text;
    utsname names{};
    // When uname fails, the kernel line and the blank line after it are left out, and the text
    // starts with the os-release file.
    if (uname(&names) == 0) {
        text = QStringList{QString::fromLocal8Bit(names.sysname),
                           QString::fromLocal8Bit(names.nodename),
                           QString::fromLocal8Bit(names.release),
                           QString::fromLocal8Bit(names.version),
                           QString::fromLocal8Bit(names.machine)}
                   .join(QLatin1Char(' ')) +
               QStringLiteral("\n\n");
    }
    // The second path is read only when the first cannot be opened; the break keeps both from
    // being shown.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile release(QString::fromLatin1(path));
        if (release.open(QIODevice::ReadOnly)) {
            text += QString::fromUtf8(release.readAll());
            break;
        }
    }
    return text;
}

bool StartSysInfo(const UninstallLookup& lookup) {
    // Without a lookup function the command stays empty, and the search starts at PATH.
    const QString command = lookup ? lookup(SystemInformationDisplayNames) : QString();
    if (!command.isEmpty()) {
        // The path is started as found; a program that is gone leads to the ones below.
        const QString program = StripQuotePair(ProgramPartOf(command));
        // A result of 0 counts as not started and lets the next choice have its turn.
        if (desktopPort().startProgram(program, {}) != 0)
            return true;
    }
    for (const QString& name : SystemInformationPrograms) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty() && desktopPort().startProgram(program, {}) != 0)
            return true;
    }
    // Empty only when uname fails and neither os-release file yields text.
    const QString text = SystemInformationText();
    if (!text.isEmpty()) {
        textWindowPort().showText(text, SystemInformationTitle);
        return true;
    }
    messagePort().show(SystemInformationMissingText, ApplicationTitle(), MessageButtons::Ok,
                       MessageIcon::None);
    return false;
}

} // namespace quarrix
