#pragma once
// The capture of one streaming address through the configured outside tool.
#include <QString>

namespace quarrix {

// The page the missing-tool question opens on Yes.
inline const QString kVlcDownloadPage =
    QStringLiteral("https://www.videolan.org/vlc/download-debian.html");

// Finds the tool of the setting "streaming tool" and captures with it; a missing tool is asked
// about (Yes opens the download page) and gives -5.
int CaptureWithConfiguredTool(const QString& url, const QString& saveFile);

// The capture proper with the tool at `toolPath`: VLC runs without a window and is watched through
// its interface, GetASFStream through its window. A result of the capture port's table.
int RunCaptureTool(const QString& toolPath, const QString& url, const QString& saveFile);

} // namespace quarrix
