#pragma once
// The rows of the file list with its current row and extended selection, as the list box holds
// them. Views are told of changes; inside a batch the changes are gathered into one notice, so
// filling the list with many rows does not cost one repaint per row.
#include "crawl/file_list_row.h"

#include <QList>
#include <QString>
#include <functional>

namespace quarrix {

// What changed since the previous notice.
struct FileListChange {
    bool reset = false;            // rows were removed, replaced or reordered: read them all again
    qsizetype appendedFrom = -1;   // without reset: the rows from here to the end are new
    qsizetype rewrittenFirst = -1; // without reset: rows in [first, last] got new texts
    qsizetype rewrittenLast = -1;
    bool current = false;   // the current row moved
    bool selection = false; // the selection changed
    // Without reset: the selection changed only for rows in [first, last].
    qsizetype selectionFirst = -1;
    qsizetype selectionLast = -1;

    bool isEmpty() const {
        return !reset && appendedFrom < 0 && rewrittenFirst < 0 && !current && !selection;
    }
    // Takes in the next notice, as if both had come in one batch (a view that shows notices at
    // its own pace gathers them so).
    void add(const FileListChange& later);
};

class FileListBox {
public:
    using ChangeListener = std::function<void(const FileListChange&)>;

    qsizetype count() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    const FileListRow& row(qsizetype index) const { return rows_[index]; }
    const QList<FileListRow>& rows() const { return rows_; }
    QString rowText(qsizetype index) const { return rows_[index].text(); }

    // Adds a row at the end, not selected.
    void appendRow(FileListRow row);
    // Replaces a row; its selection stays.
    void setRow(qsizetype index, FileListRow row);
    // Replaces every row; no row is selected and there is no current row.
    void setRows(QList<FileListRow> rows);
    // Removes the rows whose indices are given (any order, duplicates allowed).
    void removeRows(QList<qsizetype> indices);
    void clear();

    // The current row (the row with the focus, not necessarily selected), -1 for none.
    qsizetype ListIndex() const { return current_; }
    void setListIndex(qsizetype index);

    bool isSelected(qsizetype index) const { return selected_[index]; }
    void setSelected(qsizetype index, bool selected);
    void setAllSelected(bool selected);
    qsizetype selectedCount() const { return selectedCount_; }
    QList<qsizetype> selectedRows() const;

    // The list's free text: the sort direction.
    QString Tag;

    void setChangeListener(ChangeListener listener) { listener_ = std::move(listener); }
    // Batches nest; the gathered notice goes out when the outermost one ends.
    void beginBatch() { ++batchDepth_; }
    void endBatch();
    // Sends what has gathered so far, also inside a batch (for progress shown during long work).
    void flushChanges();

private:
    void noteAppended(qsizetype index);
    void noteRewritten(qsizetype index);
    void noteReset();
    void noteCurrent();
    void noteSelection(qsizetype first, qsizetype last);
    void changed();

    QList<FileListRow> rows_;
    QList<bool> selected_;
    qsizetype selectedCount_ = 0;
    qsizetype current_ = -1;
    ChangeListener listener_;
    FileListChange pending_;
    int batchDepth_ = 0;
};

// Holds a batch open for a scope.
class FileListBatch {
public:
    explicit FileListBatch(FileListBox& box) : box_(box) { box_.beginBatch(); }
    ~FileListBatch() { box_.endBatch(); }
    FileListBatch(const FileListBatch&) = delete;
    FileListBatch& operator=(const FileListBatch&) = delete;

private:
    FileListBox& box_;
};

} // namespace quarrix
