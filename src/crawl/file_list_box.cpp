/*
 * Holds the rows, a parallel list of selection flags and the current row, and tells a listener
 * what changed. The mutators keep rows_, selected_ and selectedCount_ in step, then call a note
 * function that records the change in pending_. Outside a batch that record goes out at once;
 * inside one it grows until the outermost batch ends or flushChanges is called.
 */
#include "crawl/file_list_box.h"

#include <algorithm>

namespace quarrix {
namespace {

// Grows [first, last] to take in the other range; a negative first means no range. Gaps are
// swallowed: 2..3 widened by 7..7 becomes 2..7, so a range can name rows that did not change.
void widen(qsizetype& first, qsizetype& last, qsizetype otherFirst, qsizetype otherLast) {
    if (otherFirst < 0)
        return;
    if (first < 0) {
        first = otherFirst;
        last = otherLast;
        return;
    }
    first = std::min(first, otherFirst);
    last = std::max(last, otherLast);
}

} // namespace

void FileListChange::add(const FileListChange& later) {
    // After a reset every row is read again: what came before it or after it says nothing more.
    if (later.reset)
        *this = later;
    // noteReset has already set current and selection, so nothing in the later notice needs
    // merging.
    if (reset)
        return;
    // Rows rewritten after they were appended are new rows all the same.
    const bool rewritesNew = appendedFrom >= 0 && later.rewrittenFirst >= appendedFrom;
    // Appended rows run to the end of the list, so the earlier start covers both: 10 followed by
    // 14 stays 10.
    if (appendedFrom < 0)
        appendedFrom = later.appendedFrom;
    if (!rewritesNew)
        widen(rewrittenFirst, rewrittenLast, later.rewrittenFirst, later.rewrittenLast);
    current = current || later.current;
    if (later.selection) {
        selection = true;
        widen(selectionFirst, selectionLast, later.selectionFirst, later.selectionLast);
    }
}

void FileListBox::appendRow(FileListRow row) {
    rows_.append(std::move(row));
    selected_.append(false);
    noteAppended(rows_.size() - 1);
}

void FileListBox::setRow(qsizetype index, FileListRow row) {
    rows_[index] = std::move(row);
    noteRewritten(index);
}

void FileListBox::setRows(QList<FileListRow> rows) {
    rows_ = std::move(rows);
    selected_ = QList<bool>(rows_.size(), false);
    selectedCount_ = 0;
    current_ = -1;
    noteReset();
}

// Compacts the survivors towards the front in one pass, which needs the indices sorted, unique and
// in range. With 5 rows, {3, 1, 3, 9} becomes {1, 3}: row 2 moves to 1, row 4 to 2, and 3 rows
// stay, each with its selection flag.
void FileListBox::removeRows(QList<qsizetype> indices) {
    const qsizetype rowCount = rows_.size();
    indices.removeIf([rowCount](qsizetype i) { return i < 0 || i >= rowCount; });
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    if (indices.isEmpty())
        return;
    qsizetype kept = 0;
    qsizetype next = 0;
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (next < indices.size() && indices[next] == i) {
            ++next;
            if (selected_[i])
                --selectedCount_;
            continue;
        }
        if (kept != i) {
            rows_[kept] = std::move(rows_[i]);
            selected_[kept] = selected_[i];
        }
        ++kept;
    }
    rows_.resize(kept);
    selected_.resize(kept);
    // The current row is dropped even when it was not among those removed.
    current_ = -1;
    noteReset();
}

void FileListBox::clear() {
    setRows({});
}

void FileListBox::setListIndex(qsizetype index) {
    if (index < -1 || index >= rows_.size())
        index = -1;
    if (index == current_)
        return;
    current_ = index;
    noteCurrent();
}

void FileListBox::setSelected(qsizetype index, bool selected) {
    if (selected_[index] == selected)
        return;
    selected_[index] = selected;
    selectedCount_ += selected ? 1 : -1;
    noteSelection(index, index);
}

void FileListBox::setAllSelected(bool selected) {
    std::fill(selected_.begin(), selected_.end(), selected);
    selectedCount_ = selected ? rows_.size() : 0;
    noteSelection(0, rows_.size() - 1);
}

QList<qsizetype> FileListBox::selectedRows() const {
    QList<qsizetype> indices;
    indices.reserve(selectedCount_);
    for (qsizetype i = 0; i < selected_.size(); ++i) {
        if (selected_[i])
            indices.append(i);
    }
    return indices;
}

void FileListBox::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ == 0)
        flushChanges();
}

void FileListBox::flushChanges() {
    if (pending_.isEmpty())
        return;
    const FileListChange change = pending_;
    // Emptied before the listener runs, so a change the listener makes to the box starts a new
    // notice instead of being wiped afterwards.
    pending_ = FileListChange{};
    if (listener_)
        listener_(change);
}

void FileListBox::noteAppended(qsizetype index) {
    if (!pending_.reset && pending_.appendedFrom < 0)
        pending_.appendedFrom = index;
    changed();
}

void FileListBox::noteRewritten(qsizetype index) {
    // Rows the view will read anyway, after a reset or as newly appended ones, need no rewritten
    // range.
    const bool covered =
        pending_.reset || (pending_.appendedFrom >= 0 && index >= pending_.appendedFrom);
    if (!covered)
        widen(pending_.rewrittenFirst, pending_.rewrittenLast, index, index);
    changed();
}

void FileListBox::noteReset() {
    pending_.reset = true;
    // Ranges gathered earlier in the batch refer to indices from before the reset, so they are
    // discarded.
    pending_.appendedFrom = -1;
    pending_.rewrittenFirst = pending_.rewrittenLast = -1;
    pending_.selectionFirst = pending_.selectionLast = -1;
    pending_.current = true;
    pending_.selection = true;
    changed();
}

void FileListBox::noteCurrent() {
    pending_.current = true;
    changed();
}

void FileListBox::noteSelection(qsizetype first, qsizetype last) {
    pending_.selection = true;
    if (!pending_.reset)
        widen(pending_.selectionFirst, pending_.selectionLast, first, last);
    changed();
}

void FileListBox::changed() {
    if (batchDepth_ == 0)
        flushChanges();
}

} // namespace quarrix
