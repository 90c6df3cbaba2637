#pragma once
// Trimming as the stored formats trim: only the space character, tabs and line breaks stay.
#include <QString>

namespace quarrix {

QString TrimSpaces(const QString& text);
QString TrimLeadingSpaces(const QString& text);

} // namespace quarrix
