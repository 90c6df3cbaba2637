#include "desktop/find_model.h"

namespace quarrix {

QString SearchFoldedText(const QString& text) {
    // Compatibility composition maps full-width letters and half-width katakana onto one form;
    // case folding after it, since composition can produce letters of either case.
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

int FindRowContaining(const SearchableRows& list, const QString& text, int start) {
    const QString needle = SearchFoldedText(text);
    const int count = list.rowCount();
    for (int row = qMax(start, 0); row < count; ++row) {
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
    list_.setAllSelected(false);
    int row = FindRowContaining(list_, txtStrSearch, list_.currentRow() + 1);
    if (row == -1)
        row = FindRowContaining(list_, txtStrSearch, 0);
    if (row != -1) {
        list_.setCurrentRow(row);
        list_.setRowSelected(row, true);
    }
}

void FindModel::findAll() {
    list_.setAllSelected(false);
    // Each hit becomes the current row and the next search starts below it.
    int start = list_.currentRow() + 1;
    for (;;) {
        const int row = FindRowContaining(list_, txtStrSearch, start);
        if (row == -1)
            return;
        list_.setCurrentRow(row);
        list_.setRowSelected(row, true);
        start = row + 1;
    }
}

void FindModel::notify() const {
    for (const auto& observer : observers_)
        observer();
}

} // namespace quarrix
