#include "core/cell_text.h"

#include <algorithm>

namespace quarrix {

QString CellText(const QString& row, int position) {
    if (position < 0)
        return QString();
    qsizetype start = 0;
    for (int i = 0; i < position; ++i) {
        const qsizetype tab = row.indexOf(u'\t', start);
        if (tab < 0)
            return QString();
        start = tab + 1;
    }
    qsizetype end = row.indexOf(u'\t', start);
    if (end < 0)
        end = row.size();
    qsizetype length = std::min(end - start, kCellTextLength);
    if (start + length < end && length > 0 && row.at(start + length - 1).isHighSurrogate())
        --length;
    return row.mid(start, length);
}

} // namespace quarrix
