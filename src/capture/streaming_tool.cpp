/*
 * Turns the tool number of the settings into an executable path and holds the path chosen for the
 * current run. The install folder comes from the uninstall lookup; the executable name is appended
 * here.
 */
#include "capture/streaming_tool.h"

#include "core/path_rules.h"
#include "desktop/installed_programs.h"
#include "platform/desktop_entries.h"

namespace quarrix {
namespace {

// The one place that says where the tools are: the settings dialog shows the same folders.
QString toolFolder(int tool) {
    return StreamingToolFolder(tool, FindUninstallString);
}

// An empty folder still gives a non-empty path, the separator plus the name, so
// PresetStreamingToolPath tests the folder before joining.
QString inFolder(const QString& folder, const QString& program) {
    return folder + PathSeparator() + program;
}

} // namespace

QString& StreamingToolPath() {
    static QString path;
    return path;
}

QString StreamingToolPathFor(int streamingTool) {
    if (streamingTool == 0)
        return inFolder(toolFolder(0), kVlcProgramName);
    if (streamingTool == 1)
        return inFolder(toolFolder(1), kGetAsfStreamProgramName);
    return {};
}

void PresetStreamingToolPath() {
    if (const QString folder = toolFolder(0); !folder.isEmpty()) {
        StreamingToolPath() = inFolder(folder, kVlcProgramName);
        return;
    }
    const QString folder = toolFolder(1);
    StreamingToolPath() = folder.isEmpty() ? QString() : inFolder(folder, kGetAsfStreamProgramName);
}

} // namespace quarrix
