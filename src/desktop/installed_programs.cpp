/*
 * Turns the answer of a display-name lookup into an install folder by cutting it at its last
 * separator; an unknown tool number or a missing lookup gives an empty text.
 */
#include "desktop/installed_programs.h"

#include "core/path_rules.h"
#include "core/quotes.h"
#include "desktop/command_splitting.h"
#include "platform/desktop_entries.h"

namespace quarrix {

QString FolderPartOf(const QString& path) {
    const QString unquoted = StripQuotePair(path);
    const qsizetype last = unquoted.lastIndexOf(PathSeparator());
    return last >= 0 ? unquoted.left(last) : QString();
}

QString StreamingToolFolder(int tool, const UninstallLookup& lookup) {
    if (!lookup)
        return {};
    if (tool == 0) {
        const QString entry = FolderPartOf(lookup(VlcDisplayNames));
        return entry.isEmpty() ? FolderPartOf(ResolveProgram(VlcProgramName)) : entry;
    }
    // The arguments are cut off first, because a separator inside them would otherwise be taken as
    // the last one.
    if (tool == 1)
        return FolderPartOf(ProgramPartOf(lookup(GetAsfStreamDisplayNames)));
    return {};
}

} // namespace quarrix
