#pragma once
// The file list area of the main window: the list with its rows, the count label under it, the
// header labels that sort it and the commands of its context menu.
#include "core/controls.h"
#include "crawl/file_list_box.h"

#include <QList>
#include <QString>
#include <functional>

namespace quarrix {

// Generation modes: rows of files, or rows of the child pages (to check the sub-URL pattern).
enum class ListMode { Files = 0, ChildPages = 1 };

// Which address of a row a command acts on.
enum class RowAddressRule {
    // Absolute links as they are; others resolved against the row's base, or the root URL
    // when the row has none.
    Play,
    // Always resolved against the row's base.
    Site,
};

// The address fields 3 and 4 of a row give.
QString RowAddress(const FileListRow& row, RowAddressRule rule, const QString& rootUrl);

// What the commands hand to other programs: the program gives its launcher, browser window, text
// viewer and page fetch; tests record instead. An entry left empty does nothing.
struct FileRowActions {
    std::function<void(const QString& address)> LaunchProgram;
    std::function<void(const QString& address)> OpenInBrowserWindow;
    std::function<void(const QString& text, const QString& title)> ShowTextInNotepad;
    // The result code of the fetch (0 success) and the page text.
    std::function<int(const QString& address, QString& text)> FetchPage;
};

struct FileListMenuEntry {
    QString name;
    QString caption; // "" for a separator
    bool enabled = true;
};

// Captions of the header labels; label i sorts by field i.
QStringList FileListHeaderCaptions();
QString FileListHeaderToolTip();

class FileList {
public:
    FileList();

    FileListBox lstUrl_All;
    // The count under the list, in its caption.
    Label lblUrl_All_Cnt{QStringLiteral("lblUrl_All_Cnt")};

    // The two context-menu entries that only make sense for files; generation sets them.
    Control mnuContext_List_Download_Kobetu{QStringLiteral("mnuContext_List_Download_Kobetu")};
    Control mnuContext_List_Play{QStringLiteral("mnuContext_List_Play")};
    void enablePlayForMode(ListMode mode) {
        mnuContext_List_Play.setEnabled(mode == ListMode::Files);
    }
    void enableDownloadForMode(ListMode mode) {
        mnuContext_List_Download_Kobetu.setEnabled(mode == ListMode::Files);
    }
    // The context menu pops up only over a list with rows.
    bool contextMenuAvailable() const { return !lstUrl_All.isEmpty(); }
    QList<FileListMenuEntry> contextMenuEntries() const;

    // The list's tooltip: "" for an empty list, else the number of rows and "個".
    QString toolTipText() const;

    void setActions(FileRowActions actions) { actions_ = std::move(actions); }

    // Sorts by a field (0 to 5); each call flips the direction kept in the list's Tag, starting
    // with descending.
    void SortFileList(int column);
    // The selected rows, each ended by CR LF, onto the clipboard.
    void CopySelectedRows();
    // After asking, removes the current row and every selected row.
    void DeleteFileRows();
    // Opens the current row's file with the program for its type.
    void PlayFileRow(const QString& rootUrl);
    // Opens the current row's address in a browser window.
    void OpenFileRowSite();
    // Shows the page source of the current row's address.
    void OpenFileRowSource();

private:
    FileListRow currentRow() const;

    FileRowActions actions_;
};

} // namespace quarrix
