#include "capture/streaming_tool.h"

#include "core/path_rules.h"
#include "desktop/command_splitting.h"
#include "files/file_operations.h"
#include "platform/desktop_entries.h"

namespace quarrix {
namespace {

const QString kVlcNames = QStringLiteral("VLC media player,VideoLAN VLC");
const QString kGetAsfStreamNames = QStringLiteral("GetASFStream");

QString vlcFolder() {
    return ParentOf(FindUninstallString(kVlcNames));
}

QString getAsfStreamFolder() {
    return ParentOf(ProgramPartOf(FindUninstallString(kGetAsfStreamNames)));
}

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
        return inFolder(vlcFolder(), kVlcProgramName);
    if (streamingTool == 1)
        return inFolder(getAsfStreamFolder(), kGetAsfStreamProgramName);
    return {};
}

void PresetStreamingToolPath() {
    if (const QString folder = vlcFolder(); !folder.isEmpty()) {
        StreamingToolPath() = inFolder(folder, kVlcProgramName);
        return;
    }
    const QString folder = getAsfStreamFolder();
    StreamingToolPath() = folder.isEmpty() ? QString() : inFolder(folder, kGetAsfStreamProgramName);
}

} // namespace quarrix
