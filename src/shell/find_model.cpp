/*
 * Searches the rows of a file list for a text and selects the hits. The search box stores the text
 * and enables the buttons, and Enter acts as the first button. Row text and search text go through
 * the same folding, so case and character width do not matter.
 */
#include "shell/find_model.h"

namespace quarrix {

QString SearchFoldedText(const QString& text) {
    // Compatibility composition maps full-width letters and half-width katakana onto one form;
    // case folding after it, since composition can produce letters of either case.
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

// A negative start counts as 0, and a start past the end gives -1. An empty text matches the first
// row that is not empty.
qsizetype FindRowContaining(const FileListBox& list, const QString& text, qsizetype start) {
    const QString needle = SearchFoldedText(text);
    const qsizetype count = list.count();
    for (qsizetype row = qMax<qsizetype>(start, 0); row < count; ++row) {
        const QString rowText = list.rowText(row);
        if (rowText.isEmpty())
            continue;
        if (SearchFoldedText(rowText).contains(needle))
            return row;
    }
    return -1;
}

void FindModel::txtStrSearch_Change(const QString& text) {
    txtStrSearch = text;
    const bool any = !text.isEmpty();
    cmdSearchEnabled = {any, any};
    notify();
}

bool FindModel::txtStrSearch_KeyPress(QChar key) {
    if (key != QChar(13))
        return false;
    cmdSearch_Click(0);
    return true;
}

void FindModel::cmdSearch_Click(int index) {
    if (index == 0)
        findNext();
    else if (index == 1)
        findAll();
}

void FindModel::findNext() {
    FileListBatch batch(list_);
    list_.setAllSelected(false);
    // With row 4 of 10 current this searches rows 5 to 9, then all from 0, so row 4 can be found
    // again.
    qsizetype row = FindRowContaining(list_, txtStrSearch, list_.ListIndex() + 1);
    if (row == -1)
        row = FindRowContaining(list_, txtStrSearch, 0);
    if (row != -1) {
        list_.setListIndex(row);
        list_.setSelected(row, true);
    }
}

// Does not wrap: rows up to the current one are not searched.
void FindModel::findAll() {
    FileListBatch batch(list_);
    list_.setAllSelected(false);
    // Each hit becomes the current row and the next search starts below it.
    qsizetype start = list_.ListIndex() + 1;
    for (;;) {
        const qsizetype row = FindRowContaining(list_, txtStrSearch, start);
        if (row == -1)
            return;
        list_.setListIndex(row);
        list_.setSelected(row, true);
        start = row + 1;
    }
}

void FindModel::notify() const {
    for (const auto& observer : observers_)
        observer();
}

} // namespace quarrix
