#pragma once
// What a list cell shows of a field. A cell never shows more than a line, and laying out a field of
// megabytes would cost the window seconds and hundreds of megabytes, so the views get a cut text.
#include <QString>

namespace quarrix {

constexpr qsizetype kCellTextLength = 1000;

// Field `position` of a TAB-separated row, cut to kCellTextLength characters (never inside a
// surrogate pair); "" when the row has no such field.
QString CellText(const QString& row, int position);

} // namespace quarrix
