#pragma once
// GetASFStream takes no arguments: it reads StreamGet.ini from its working folder, the program's
// folder, and keeps notes of earlier captures in inf/*.ini there.
#include <QString>

namespace quarrix {

inline const QString kStreamGetSettingsName = QStringLiteral("StreamGet.ini");

// The sixteen lines, CR LF between them and none after the last: the save file's folder (ending in
// the separator) and the stream address are the capture's, the rest is fixed.
QString StreamGetSettingsText(const QString& saveFile, const QString& streamAddress);

// Writes the settings into the program's folder, replacing an earlier file, and removes the tool's
// notes of earlier captures, in rounds until none is left. False when the settings could not be
// written; the capture goes on with whatever the tool finds.
bool PrepareStreamGet(const QString& saveFile, const QString& streamAddress);

} // namespace quarrix
