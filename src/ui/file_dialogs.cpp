/*
 * Runs Qt's file dialogs modally and returns the choice, or nullopt when the person cancels.
 * Opening and saving share run(), which sizes the dialog, executes it and turns the selected
 * filter text back into an index of the caller's list. Saving adds its own overwrite question and
 * starts another round when the answer is not Yes. Choosing a folder has no filter to report, so
 * it executes its dialog directly.
 */
#include "ui/file_dialogs.h"

#include "ui/screen_fit.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace quarrix {
namespace {

// The order of the captions is kept, because run() uses a caption's position here as the index
// into the caller's filters.
QStringList nameFilters(const QList<FileFilter>& filters) {
    QStringList names;
    for (const FileFilter& filter : filters)
        names.append(filter.caption);
    return names;
}

// Qt's own dialog opens too narrow for its name, size, type and date columns.
void sizeToShowColumns(QFileDialog& dialog, const QWidget* owner) {
    dialog.resize(860, 520);
    FitIntoScreen(&dialog, owner);
}

std::optional<ChosenFile> run(QFileDialog& dialog, const QList<FileFilter>& filters,
                              const QWidget* owner) {
    sizeToShowColumns(dialog, owner);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // With three filters and the third one selected, the index is 2. A text that matches no
    // caption gives -1, which the max below turns into 0; of two equal captions the first one
    // wins.
    const int index = int(nameFilters(filters).indexOf(dialog.selectedNameFilter()));
    return ChosenFile{dialog.selectedFiles().first(), std::max(index, 0)};
}

} // namespace

std::optional<ChosenFile> SystemFileDialogs::openFile(const QString& title,
                                                      const QString& startFolder,
                                                      const QList<FileFilter>& filters,
                                                      int selectedFilter) {
    QFileDialog dialog(owner_, title, startFolder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(nameFilters(filters));
    // value() returns a default-built filter for an index out of range, where operator[] would be
    // invalid.
    dialog.selectNameFilter(filters.value(selectedFilter).caption);
    return run(dialog, filters, owner_);
}

std::optional<ChosenFile> SystemFileDialogs::saveFile(const QString& title,
                                                      const QString& proposedPath,
                                                      const QList<FileFilter>& filters,
                                                      int selectedFilter) {
    // These two carry the person's last entry from one round to the next; the parameters only seed
    // the first round.
    QString proposal = proposedPath;
    int filter = selectedFilter;
    // Bounded by the person answering: each round is one dialog they close.
    for (;;) {
        QFileDialog dialog(owner_, title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The name the file gets has the filter's extension, so that name is the one to check.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setNameFilters(nameFilters(filters));
        dialog.selectNameFilter(filters.value(filter).caption);
        dialog.selectFile(proposal);
        std::optional<ChosenFile> chosen = run(dialog, filters, owner_);
        if (!chosen)
            return std::nullopt;
        // The target serves only the existence check and the question. The returned path stays as
        // the dialog gave it.
        const QString target =
            WithFilterExtension(chosen->path, filters.value(chosen->filterIndex));
        if (!QFileInfo::exists(target))
            return chosen;
        const auto answer =
            QMessageBox::question(owner_, title,
                                  QStringLiteral("%1 は既に存在します。\n上書きしますか？")
                                      .arg(QFileInfo(target).fileName()));
        // Anything but Yes, including closing the question with Esc, leads to another round.
        if (answer == QMessageBox::Yes)
            return chosen;
        // The next dialog opens with the name and filter just refused, so a small correction is
        // enough.
        proposal = chosen->path;
        filter = chosen->filterIndex;
    }
}

std::optional<QString> SystemFileDialogs::chooseFolder(const QString& title,
                                                       const QString& startFolder) {
    QFileDialog dialog(owner_, title, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    sizeToShowColumns(dialog, owner_);
    // The empty check also protects the first() below, which must not be called on an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace quarrix
