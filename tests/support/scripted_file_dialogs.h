#pragma once
// A scripted file and folder chooser: records each dialog and answers as the test says.
#include "core/file_dialog_port.h"

#include <QList>
#include <QString>
#include <optional>

namespace quarrix::test {

struct ShownFileDialog {
    QString kind; // "open", "save" or "folder"
    QString title;
    QString start; // the start folder or the proposed file
    QList<FileFilter> filters;
    int selectedFilter = 0;
};

// Answers open and save dialogs from `files`, folder choosers from `folders`, in order; an empty
// list answers "cancelled".
class ScriptedFileDialogs final : public FileDialogPort {
public:
    ScriptedFileDialogs() { setFileDialogPort(this); }
    ~ScriptedFileDialogs() override { setFileDialogPort(nullptr); }

    std::optional<ChosenFile> openFile(const QString& title, const QString& startFolder,
                                       const QList<FileFilter>& filters,
                                       int selectedFilter) override {
        shown.append({QStringLiteral("open"), title, startFolder, filters, selectedFilter});
        return nextFile();
    }
    std::optional<ChosenFile> saveFile(const QString& title, const QString& proposedPath,
                                       const QList<FileFilter>& filters,
                                       int selectedFilter) override {
        shown.append({QStringLiteral("save"), title, proposedPath, filters, selectedFilter});
        return nextFile();
    }
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override {
        shown.append({QStringLiteral("folder"), title, startFolder, {}, 0});
        if (folders.isEmpty())
            return std::nullopt;
        return folders.takeFirst();
    }

    QList<ShownFileDialog> shown;
    QList<ChosenFile> files;
    QList<QString> folders;

private:
    std::optional<ChosenFile> nextFile() {
        if (files.isEmpty())
            return std::nullopt;
        return files.takeFirst();
    }
};

} // namespace quarrix::test
