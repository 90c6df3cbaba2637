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

struct PresetPath {
    QString path;
    bool looked = true;
};

PresetPath& presetPath() {
    static PresetPath preset;
    return preset;
}

QString installedToolPath() {
    if (const QString folder = toolFolder(0); !folder.isEmpty())
        return inFolder(folder, kVlcProgramName);
    const QString folder = toolFolder(1);
    return folder.isEmpty() ? QString() : inFolder(folder, kGetAsfStreamProgramName);
}

} // namespace

QString& StreamingToolPath() {
    PresetPath& preset = presetPath();
    if (!preset.looked) {
        preset.path = installedToolPath();
        preset.looked = true;
    }
    return preset.path;
}

QString StreamingToolPathFor(int streamingTool) {
    if (streamingTool == 0)
        return inFolder(toolFolder(0), kVlcProgramName);
    if (streamingTool == 1)
        return inFolder(toolFolder(1), kGetAsfStreamProgramName);
    return {};
}

void PresetStreamingToolPath() {
    // Every installed program's desktop entry is read for the tools, twice when VLC is missing:
    // a run without a stream should not wait for that.
    presetPath().looked = false;
}

} // namespace quarrix
