#pragma once
// Trimming as the stored formats trim: only the space character, tabs and line breaks stay.
#include <QString>
#include <QStringView>

namespace quarrix {

QString TrimSpaces(const QString& text);
QString TrimLeadingSpaces(const QString& text);
// The same on a view, without copying.
QStringView TrimSpaces(QStringView text);
QStringView TrimLeadingSpaces(QStringView text);

} // namespace quarrix
