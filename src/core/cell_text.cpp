/*
 * Picks one field out of a TAB-separated row and cuts it for display. The field stays a view into
 * the row until the cut, so only the shown part is copied.
 */
#include "core/cell_text.h"

#include <algorithm>

namespace quarrix {

QStringView TabField(QStringView row, int position) {
    if (position < 0)
        return {};
    qsizetype start = 0;
    for (int i = 0; i < position; ++i) {
        const qsizetype tab = row.indexOf(u'\t', start);
        if (tab < 0)
            return {};
        start = tab + 1;
    }
    // The last field has no closing TAB and runs to the row's end. In "a\tb\tc", position 1 starts
    // at 2 and ends at 3, giving "b".
    const qsizetype end = row.indexOf(u'\t', start);
    return row.sliced(start, (end < 0 ? row.size() : end) - start);
}

QString CellText(QStringView field) {
    qsizetype length = std::min(field.size(), kCellTextLength);
    if (length < field.size() && length > 0 && field.at(length - 1).isHighSurrogate())
        --length;
    return field.left(length).toString();
}

QString CellText(const QString& row, int position) {
    return CellText(TabField(row, position));
}

} // namespace quarrix
