#pragma once
// The program's name on the desktop: its installed desktop entry (without ".desktop") and icon,
// which windows and notifications carry so the desktop shows them as this program's.
#include <QString>

namespace quarrix {

inline const QString DesktopEntryId = QStringLiteral("org.example.quarrix.Quarrix");

} // namespace quarrix
