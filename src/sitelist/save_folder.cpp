/*
 * Converts a save folder between the stored text, relative to the program's folder where possible,
 * and the absolute path that the folder chooser and the file manager work with. A choice runs from
 * the typed text through an absolute start folder and the chooser back to a stored text, and a
 * cancelled chooser leaves the box untouched.
 */
#include "sitelist/save_folder.h"

#include "core/app_settings.h"
#include "core/desktop_port.h"
#include "core/file_dialog_port.h"
#include "core/path_rules.h"
#include "core/program_folder.h"
#include "files/file_operations.h"
#include "sitelist/relative_path.h"

#include <QStandardPaths>

namespace quarrix {

QString UserDownloadFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) + PathSeparator() +
           QStringLiteral("Quarrix");
}

QString NewRowSaveFolder() {
    const QString configured = appSettings().defaultSavePath;
    return configured.isEmpty() ? UserDownloadFolder() : configured;
}

QString SaveFolderChooserStart(const QString& typed) {
    QString folder = typed;
    // An empty text gets no separator, which alone would name the root folder.
    if (!folder.isEmpty() && !folder.endsWith(PathSeparator()))
        folder += PathSeparator();
    return AbsolutePath(folder, ProgramFolder());
}

QString SaveFolderText(const QString& chosen) {
    QString text = RelativePath(chosen, ProgramFolder());
    const QString root(PathSeparator());
    const QString volumeRoot = QStringLiteral(":") + PathSeparator();
    // RelativePath returns a folder on another filesystem unchanged, so a trailing separator can
    // still be here. "/data/pics/" becomes "/data/pics", while "/" stays, as does a text ending in
    // ":/".
    if (text.endsWith(PathSeparator()) && text != root && !text.endsWith(volumeRoot))
        text.chop(1);
    return text;
}

std::optional<QString> AskSaveFolder(const QString& typed) {
    const std::optional<QString> chosen = fileDialogPort().chooseFolder(
        QStringLiteral("保存フォルダの指定"), SaveFolderChooserStart(typed));
    if (!chosen)
        return std::nullopt;
    return SaveFolderText(*chosen);
}

void ChooseSaveFolder(TextControl& savePath) {
    if (const std::optional<QString> text = AskSaveFolder(savePath.text()))
        savePath.setText(*text);
}

bool OpenSaveFolder(const TextControl& savePath) {
    return desktopPort().openFolder(AbsolutePath(savePath.text(), ProgramFolder()));
}

} // namespace quarrix
