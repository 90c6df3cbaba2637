#include "desktop/installed_programs.h"

#include "core/path_rules.h"

namespace quarrix {

QString ProgramPartOf(const QString& commandLine) {
    if (commandLine.startsWith(QLatin1Char('"'))) {
        const qsizetype close = commandLine.indexOf(QLatin1Char('"'), 1);
        if (close >= 0)
            return commandLine.left(close + 1);
    }
    const qsizetype blank = commandLine.indexOf(QLatin1Char(' '));
    return blank >= 0 ? commandLine.left(blank) : commandLine;
}

QString FolderPartOf(const QString& path) {
    QString unquoted = path;
    if (unquoted.size() >= 2 && unquoted.startsWith(QLatin1Char('"')) &&
        unquoted.endsWith(QLatin1Char('"')))
        unquoted = unquoted.mid(1, unquoted.size() - 2);
    const qsizetype last = unquoted.lastIndexOf(PathSeparator());
    return last >= 0 ? unquoted.left(last) : QString();
}

QString StreamingToolFolder(int tool, const UninstallLookup& lookup) {
    if (!lookup)
        return {};
    if (tool == 0)
        return FolderPartOf(lookup(VlcDisplayNames));
    if (tool == 1)
        return FolderPartOf(ProgramPartOf(lookup(GetAsfStreamDisplayNames)));
    return {};
}

} // namespace quarrix
