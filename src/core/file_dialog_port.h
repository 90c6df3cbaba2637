#pragma once
// The file and folder choosers. The window layer shows the system's dialogs; tests script the
// choice; with neither, every dialog counts as cancelled.
#include <QList>
#include <QString>
#include <optional>

namespace quarrix {

// One entry of a dialog's type list: the caption shown ("データファイル(*.dat)") and its pattern
// ("*.dat"; "*.*" takes every file).
struct FileFilter {
    QString caption;
    QString pattern;
};

struct ChosenFile {
    QString path;
    int filterIndex = 0; // the filter selected when the dialog closed
};

class FileDialogPort {
public:
    virtual ~FileDialogPort() = default;
    // A file that exists, starting in `startFolder` with filter `selectedFilter` selected.
    virtual std::optional<ChosenFile> openFile(const QString& title, const QString& startFolder,
                                               const QList<FileFilter>& filters,
                                               int selectedFilter) = 0;
    // A file to write, proposing `proposedPath`. The dialog asks before an existing file is
    // replaced, judging the name with the extension WithFilterExtension will give it.
    virtual std::optional<ChosenFile> saveFile(const QString& title, const QString& proposedPath,
                                               const QList<FileFilter>& filters,
                                               int selectedFilter) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title,
                                                const QString& startFolder) = 0;
};

FileDialogPort& fileDialogPort();
void setFileDialogPort(FileDialogPort* port);

// The extension a filter gives a name typed without it: ".dat" for "*.dat", "" for "*.*".
QString FilterExtension(const FileFilter& filter);

// The chosen path with the filter's extension appended, unless it already ends with it (letter
// case counts) or the filter takes every file.
QString WithFilterExtension(const QString& path, const FileFilter& filter);

} // namespace quarrix
