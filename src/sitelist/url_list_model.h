#pragma once
// The URL list of the main window (lstTargetUrl), its current row and the edit controls that are
// the working copy of that row. To work on a row, make it current (setCurrentIndex) and read its
// settings from `controls`.
#include "sitelist/edit_controls.h"
#include "sitelist/url_list_file.h"
#include "sitelist/url_list_observer.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace quarrix {

class UrlListModel final : private ControlEvents {
public:
    UrlListModel();
    ~UrlListModel() override;
    UrlListModel(const UrlListModel&) = delete;
    UrlListModel& operator=(const UrlListModel&) = delete;

    EditControls controls;

    const QStringList& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }
    // -1 when no row is current.
    int currentIndex() const { return current_; }
    // The current row's text, "" without one.
    QString currentRow() const;

    // Selects a row as a click in the list does (an index outside the list selects none); the
    // selection handler runs when the current row changes.
    void setCurrentIndex(int index);
    // The selection handler: loads the current row into the controls and normalises the row
    // (depth and boxes as numbers, the date padded, the comma of the day range) without marking
    // the list changed.
    void lstTargetUrl_Click();
    // Rebuilds the current row from the controls; marks the list changed unless a row is loading.
    void StoreEditsInRow();
    // Sets the display number of row `index` to its position, leaving the rest of its text.
    void RenumberRow(int index);

    // True while a row is copied into the controls: storing then does not mark the list changed.
    bool LoadingRow() const { return loadingRow_; }
    void setLoadingRow(bool loading) { loadingRow_ = loading; }
    // True while the fields of a row go into the controls one by one, before its mode is set:
    // what follows their changes then waits until the row is loaded.
    bool fillingControls() const { return fillingControls_; }

    // The changed mark: "Dirty" while the list has unsaved changes, else "".
    QString changedMark() const;
    bool isDirty() const { return dirty_; }
    void setDirty(bool dirty);

    // The list's file, "" for an untitled list.
    const QString& UrlListPath() const { return urlListPath_; }
    void setUrlListPath(const QString& path);
    // The folder of the last list file this model named, also after 新規 untitled it.
    const QString& lastListFolder() const { return lastListFolder_; }

    // Replaces the rows with the file's (no row current afterwards) when it could be read; leaves
    // the changed mark and UrlListPath alone.
    UrlListReadStatus ReadUrlListFile(const QString& path);
    // True when the file could not be written.
    bool WriteUrlListFile(const QString& path) const;

    // The list's commands. Those that need a current row do nothing without one.
    void addRowBelow();        // "追加（下）"
    void deleteCurrentRow();   // "削除" and the Delete key, after asking
    void moveCurrentRowUp();   // "↑"
    void moveCurrentRowDown(); // "↓"
    void copyCurrentRow() const;
    // "貼り付け" with the clipboard's text.
    void pasteIntoCurrentRow();
    // A row replaces the current row; web addresses, one a line, become new rows below it with
    // those root URLs; anything else changes nothing and the status line says so. True when the
    // list changed.
    bool pasteText(const QString& text);
    // Removes every row; no row is current afterwards.
    void clearRows();
    // Asks the window to close ("閉じる").
    void requestClose();

    void addObserver(UrlListObserver* observer);
    void removeObserver(UrlListObserver* observer);

private:
    void valueChanged(Control& control) override;
    void stateChanged(const Control& control) override;
    bool isDateControl(const Control& control) const;
    void setRowText(int index, const QString& text);
    void moveCurrentRow(int offset);
    void resetRows(QStringList rows);
    template <typename Call> void notify(Call call);

    QStringList rows_;
    int current_ = -1;
    bool loadingRow_ = false;
    bool fillingControls_ = false;
    bool dirty_ = false;
    QString urlListPath_;
    QString lastListFolder_;
    std::vector<UrlListObserver*> observers_;
};

} // namespace quarrix
