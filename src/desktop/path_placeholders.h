#pragma once
// Folder placeholders in launch targets ("<DESKTOP>/notes.txt"), replaced by this system's folders.
#include <QString>

namespace quarrix {

// The folder of a placeholder, letter case ignored: "<DESKTOP>" the desktop folder of the user's
// folder settings, "<WINDOWS>" /usr, "<SYSTEM>" /usr/bin, "<PROGRAM_FILES>" /opt, "<OFFICE>" the
// program folder of the installed office suite ("" when there is none). Empty for any other text.
QString PlaceholderFolder(const QString& placeholder);

// Takes the text from the first "<" to the last ">" and replaces every occurrence of it by its
// folder, with a separator before what follows unless that begins with one. A path without such a
// text, or with one that names no folder, comes back unchanged.
QString ExpandPathPlaceholders(const QString& path);

} // namespace quarrix
