#pragma once
// A file list filled for a test, with its current row and the selection read back as a set.
#include "crawl/file_list_box.h"
#include "support/file_rows.h"

#include <set>

namespace quarrix::test {

struct ListedRows : FileListBox {
    explicit ListedRows(const QStringList& rows, qsizetype current = -1) {
        setRows(RowsFromTexts(rows));
        setListIndex(current);
    }
    qsizetype currentRow() const { return ListIndex(); }
    std::set<qsizetype> selected() const {
        const QList<qsizetype> rows = selectedRows();
        return {rows.begin(), rows.end()};
    }
};

} // namespace quarrix::test
