#pragma once
// Which program the desktop opens a kind of file with: the file's media type from its extension,
// the default application of that type as xdg-mime tells it, and that application's entry.
#include "platform/desktop_entries.h"

#include <QString>
#include <optional>

namespace quarrix {

// The media type the shared MIME database gives a name with that extension (".txt" gives
// "text/plain"); "" for no extension or one the database does not know.
QString MediaTypeOfExtension(const QString& extension);

// The desktop file id of the type's default application (`xdg-mime query default`), "" when there
// is none or xdg-mime cannot be run.
QString DefaultApplicationId(const QString& mediaType);

// The entry of the type's default application.
std::optional<DesktopEntry> DefaultApplicationForType(const QString& mediaType);

// The entry of the default application for files with that extension.
std::optional<DesktopEntry> DefaultApplicationForExtension(const QString& extension);

} // namespace quarrix
