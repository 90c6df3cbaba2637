/*
 * Lets code that knows only FileDialogPort ask for a file or folder; each chooser returns an
 * optional, so callers must handle an empty result.
 */
#pragma once
// The file and folder choosers as the desktop's dialogs.
#include "core/file_dialog_port.h"

class QWidget;

namespace quarrix {

class SystemFileDialogs final : public FileDialogPort {
public:
    explicit SystemFileDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    std::optional<ChosenFile> openFile(const QString& title, const QString& startFolder,
                                       const QList<FileFilter>& filters,
                                       int selectedFilter) override;
    std::optional<ChosenFile> saveFile(const QString& title, const QString& proposedPath,
                                       const QList<FileFilter>& filters,
                                       int selectedFilter) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;

private:
    // Not owned and not cleared when the widget dies, so setOwner must replace it before then.
    QWidget* owner_;
};

} // namespace quarrix
