#pragma once
// Fields of TAB-separated rows: one as a view, and what a list cell shows of it. A cell never shows
// more than a line, and laying out a field of megabytes would cost the window seconds and hundreds
// of megabytes, so the views get a cut text.
#include <QString>
#include <QStringView>

namespace quarrix {

constexpr qsizetype kCellTextLength = 1000;

// Field `position` of a TAB-separated row, as a view into it; empty when the row has no such field.
QStringView TabField(QStringView row, int position);

// A field cut to kCellTextLength characters, never inside a surrogate pair.
QString CellText(QStringView field);

// Field `position` of a TAB-separated row, cut as above; "" when the row has no such field.
QString CellText(const QString& row, int position);

} // namespace quarrix
