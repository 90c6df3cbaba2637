#pragma once
// A plain read-only window for a long text, such as the debug button's parsing report.
#include <QString>

class QWidget;

namespace quarrix {

// Opens without blocking; the window deletes itself when closed.
QWidget* ShowReportWindow(QWidget* owner, const QString& title, const QString& text);

} // namespace quarrix
