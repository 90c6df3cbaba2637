/*
 * Runs the File menu commands on the URL list model, asking the user through the message and file
 * dialog ports. Starting a new list and opening one both pass the unsaved-changes question first;
 * the two open commands then share loadListFile. The save commands change the mark and the path
 * only once the file has been written, so a failed save leaves the list unsaved and under its old
 * name.
 */
#include "sitelist/url_list_file_commands.h"

#include "core/file_dialog_port.h"
#include "core/message_port.h"
#include "core/path_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quarrix {
namespace {

const FileFilter kDataFiles{QStringLiteral("データファイル(*.dat)"), QStringLiteral("*.dat")};
const FileFilter kExeFiles{QStringLiteral("Exeファイル(*.exe)"), QStringLiteral("*.exe")};
const FileFilter kAllFiles{QStringLiteral("すべてのファイル(*.*)"), QStringLiteral("*.*")};

// True when the list has no unsaved changes or the user lets them go.
bool mayDiscardChanges(const UrlListModel& model, const QString& question) {
    if (!model.isDirty())
        return true;
    return messagePort().show(QStringLiteral("保存されていません！\n") + question,
                              QStringLiteral("未保存"), MessageButtons::OkCancelDefaultCancel,
                              MessageIcon::Question) == MessageAnswer::Ok;
}

void loadListFile(UrlListModel& model, const QString& path) {
    if (model.ReadUrlListFile(path) != UrlListReadStatus::Loaded) {
        // The list stays as it was and keeps its file, so a save cannot replace the unreadable one.
        messagePort().show(QStringLiteral("ＵＲＬリストファイルを読み込めませんでした。\n") + path,
                           QStringLiteral("エラー発生"), MessageButtons::Ok, MessageIcon::Critical);
        return;
    }
    model.setUrlListPath(path);
    // Reading left no row current, so this fills the controls from empty fields and the previous
    // list's row does not linger in them.
    model.lstTargetUrl_Click();
    // The rows are now exactly the file's.
    model.setDirty(false);
}

// Opening over unsaved changes would lose them as New would, so it asks as New does.
bool mayOpenOver(const UrlListModel& model) {
    return mayDiscardChanges(model, QStringLiteral("破棄して開きますか？"));
}

} // namespace

QString UrlListDialogFolder(const UrlListModel& model) {
    if (!model.lastListFolder().isEmpty())
        return model.lastListFolder();
    // Qt can return a documents path that does not exist; the home folder then takes its place.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void NewUrlList(UrlListModel& model) {
    if (!mayDiscardChanges(model, QStringLiteral("破棄して新規に作成しますか？")))
        return;
    model.clearRows();
    // clearRows set the current index to -1, so the new row goes in at index 0 and becomes
    // current.
    model.addRowBelow();
    model.lstTargetUrl_Click();
    // An empty path keeps lastListFolder as it was, so later dialogs still start in the previous
    // list's folder.
    model.setUrlListPath(QString());
}

void OpenUrlList(UrlListModel& model) {
    if (!mayOpenOver(model))
        return;
    const std::optional<ChosenFile> chosen =
        fileDialogPort().openFile(QStringLiteral("ＵＲＬリストファイルの選択"),
                                  UrlListDialogFolder(model), {kDataFiles, kAllFiles}, 0);
    if (chosen)
        loadListFile(model, chosen->path);
}

void OpenUrlListFile(UrlListModel& model, const QString& path) {
    if (mayOpenOver(model))
        loadListFile(model, path);
}

bool SaveUrlList(UrlListModel& model) {
    if (model.UrlListPath().isEmpty())
        return SaveUrlListAs(model);
    // True means failure here, and the changed mark then stays set.
    if (model.WriteUrlListFile(model.UrlListPath()))
        return false;
    model.setDirty(false);
    return true;
}

bool SaveUrlListAs(UrlListModel& model) {
    const QString proposed =
        model.UrlListPath().isEmpty()
            ? UrlListDialogFolder(model) + PathSeparator() + QStringLiteral("無題.dat")
            : model.UrlListPath();
    const QList<FileFilter> filters{kDataFiles, kExeFiles, kAllFiles};
    const std::optional<ChosenFile> chosen =
        fileDialogPort().saveFile(QStringLiteral("名前を付けて保存"), proposed, filters, 0);
    if (!chosen)
        return false;
    // An index outside the three filters falls back to kAllFiles: 1 picks kExeFiles, while -1 or 3
    // takes the fallback.
    const FileFilter& filter = chosen->filterIndex >= 0 && chosen->filterIndex < filters.size()
                                   ? filters[chosen->filterIndex]
                                   : kAllFiles;
    const QString path = WithFilterExtension(chosen->path, filter);
    if (model.WriteUrlListFile(path))
        return false;
    model.setDirty(false);
    model.setUrlListPath(path);
    return true;
}

void CloseUrlListWindow(UrlListModel& model) {
    model.requestClose();
}

} // namespace quarrix
