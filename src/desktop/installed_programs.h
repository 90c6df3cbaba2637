#pragma once
// Installed programs as the windows need them: a lookup by display name and the folders the
// settings dialog and the about box take from its answer.
#include <QString>
#include <functional>

namespace quarrix {

// names: a comma-separated list of display-name beginnings; the answer is the program's command
// ("" when nothing installed matches). The program's own lookup is FindUninstallString over the
// desktop entries.
using UninstallLookup = std::function<QString(const QString& names)>;

// The display names the two capture tools are installed under.
inline const QString VlcDisplayNames = QStringLiteral("VLC media player,VideoLAN VLC");
inline const QString GetAsfStreamDisplayNames = QStringLiteral("GetASFStream");

// Everything before the last separator, after removing surrounding quotes; "" without one.
QString FolderPartOf(const QString& path);

// The executable of VLC media player, also looked for on PATH: its command-line package has no
// desktop entry.
inline const QString VlcProgramName = QStringLiteral("vlc");

// The install folder of capture tool 0 (VLC media player: its desktop entry's, else the folder of
// "vlc" on PATH) or 1 (GetASFStream), "" when the tool is not installed.
QString StreamingToolFolder(int tool, const UninstallLookup& lookup);

} // namespace quarrix
