#pragma once
// File-list rows in tests: written and compared as the texts a person would copy.
#include "crawl/file_list_box.h"
#include "crawl/file_list_row.h"

#include <QStringList>
#include <ostream>

namespace quarrix {

inline void PrintTo(const FileListRow& row, std::ostream* out) {
    *out << '"' << row.text().toStdString() << '"';
}

namespace test {

inline QList<FileListRow> RowsFromTexts(const QStringList& texts) {
    QList<FileListRow> rows;
    for (const QString& text : texts)
        rows.append(FileListRow::FromText(text));
    return rows;
}

inline QStringList RowTexts(const FileListBox& box) {
    return FileListRowTexts(box.rows());
}

inline QStringList RowTexts(const QList<FileListRow>& rows) {
    return FileListRowTexts(rows);
}

} // namespace test
} // namespace quarrix
