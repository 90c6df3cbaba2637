#pragma once
// Which outside program captures streams, and where it is installed.
#include "desktop/installed_programs.h"

#include <QString>

namespace quarrix {

// The executable names of the two capture tools.
inline const QString kVlcProgramName = VlcProgramName;
inline const QString kGetAsfStreamProgramName = QStringLiteral("StreamGet");

// The path of the capture tool of the current run; "" when none is known.
QString& StreamingToolPath();

// The installed tool's path for the setting "streaming tool" (0 VLC, 1 GetASFStream): the folder
// of its installed program followed by the tool's executable name. Without an installed program the
// folder is empty and so is the path's folder part.
QString StreamingToolPathFor(int streamingTool);

// Before every run: the path becomes, when it is next asked for, VLC's path when it is installed,
// else GetASFStream's, else "".
void PresetStreamingToolPath();

} // namespace quarrix
