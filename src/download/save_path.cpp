#include "download/save_path.h"

#include "capture/stream_get_settings.h"
#include "core/app_settings.h"
#include "core/date_picture.h"
#include "core/path_rules.h"
#include "core/program_folder.h"
#include "core/program_settings.h"
#include "crawl/file_list_row.h"
#include "crawl/pattern_presets.h"
#include "crawl/url_resolution.h"
#include "download/download_archive.h"
#include "download/run_log.h"

#include "files/file_operations.h"
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace quarrix {
namespace {

const QString kExternalFolder = QStringLiteral("zz-External");

bool namesNoEntry(QStringView segment) {
    return segment.isEmpty() || segment == u"." || segment == u"..";
}

// A folder text of an address as folder names: each segment between "/" a name of its own, so
// that no "\", ":" or step out in it can lead anywhere; a segment that is a step out once its
// blanks are gone is dropped too, as something on the way may trim it.
QString folderNamesOf(const QString& folder) {
    QStringList kept;
    for (const QStringView segment : QStringView(folder).split(u'/'))
        if (!namesNoEntry(segment.trimmed()))
            kept.append(WithUnsafeCharactersReplaced(segment.toString()));
    return kept.join(PathSeparator());
}

bool isAbsoluteAddress(const QString& url) {
    for (const char* scheme : {"mms://", "http://", "https://"})
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

// The names the program reads or writes in its folder. The archive's log and memory files count:
// a file of theirs in place would be taken as the archive's own at the next open.
bool namesProgramFile(const QString& name) {
    const auto nameOf = [](const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); };
    // Asked for every file; the names are fixed whichever folder the program uses.
    static const QString names[] = {nameOf(SettingsFilePath()),
                                    kProgramSettingsName,
                                    nameOf(RunLogPath()),
                                    nameOf(PatternPresetPath()),
                                    QStringLiteral("cookies.txt"),
                                    kStreamGetSettingsName,
                                    kDownloadArchiveName,
                                    kDownloadArchiveName + QStringLiteral("-wal"),
                                    kDownloadArchiveName + QStringLiteral("-shm"),
                                    kDownloadArchiveName + QStringLiteral("-journal")};
    if (name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive))
        return true;
    return std::any_of(std::begin(names), std::end(names), [&](const QString& own) {
        return name.compare(own, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

bool IsProgramFile(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || !namesProgramFile(path.mid(slash + 1)))
        return false;
    return CanonicalPathAsFarAsItExists(path.left(slash)) ==
           CanonicalPathAsFarAsItExists(ProgramFolder());
}

QString FileUrlOf(const FileListRow& row, const QString& rootUrl) {
    const QString& link = row[FileRowLink];
    const QString& base = row[FileRowBase];
    const QString absolute = row[FileRowAbsolute];
    QString url = absolute.isEmpty() ? link : absolute;
    // Resolved, a row without an address (a date format that gave none) would name the root page.
    if (url.isEmpty())
        return QString();
    // The absolute address is only trusted when it lies below the page's base directory.
    if (!url.startsWith(base))
        url = link;
    if (!isAbsoluteAddress(url))
        url = base.isEmpty() ? ResolveLink(rootUrl, url) : ResolveLink(base, link);
    return url;
}

QString TreeSubFolder(const QString& url, const QString& rootBase, const QString& rootUrl) {
    if (const auto below = FolderBelowRoots(url, rootBase, rootUrl))
        return folderNamesOf(*below);
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return kExternalFolder;
    const QString place = folderNamesOf(DirectoryOf(url).mid(scheme + 3));
    return place.isEmpty() ? kExternalFolder : kExternalFolder + PathSeparator() + place;
}

QString SaveRootOf(const QString& savePath) {
    return AbsolutePath(ResolveVolumeName(savePath), ProgramFolder());
}

QString SaveFolderOf(const QString& url, const QString& savePath, bool treeFolder,
                     const QString& rootBase, const QString& rootUrl) {
    return SaveFolderIn(SaveRootOf(savePath), url, treeFolder, rootBase, rootUrl);
}

QString SaveFolderIn(const QString& saveRoot, const QString& url, bool treeFolder,
                     const QString& rootBase, const QString& rootUrl) {
    QString folder = saveRoot;
    if (!treeFolder || folder.isEmpty())
        return folder;
    // Appended as names below the absolute folder: no path rule reads the names again.
    const QString sub = TreeSubFolder(url, rootBase, rootUrl);
    if (sub.isEmpty())
        return folder;
    while (folder.endsWith(PathSeparator()))
        folder.chop(1);
    return folder + PathSeparator() + sub;
}

bool LiesInSaveFolder(const QString& path, const QString& saveRoot) {
    return !saveRoot.isEmpty() && LiesWithinFolder(path, saveRoot);
}

bool MaySaveFileAt(const QString& path, const QString& saveRoot) {
    return LiesInSaveFolder(path, saveRoot) && !IsProgramFile(path);
}

QString SaveFileNameOf(const QString& url) {
    // Cut by text: an address names no local folder to ask the disk about.
    const QString name = url.mid(url.lastIndexOf(u'/') + 1);
    // A "\" is a separator to the tools that read the name the other system's way.
    return namesNoEntry(name.trimmed()) ? QString() : QString(name).replace(u'\\', u'_');
}

QString SafeServerFileName(const QString& name) {
    QString last = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    last.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    last = WithUnsafeCharactersReplaced(last.trimmed());
    return namesNoEntry(last) ? QString() : last;
}

bool NamesScript(const QString& url) {
    static const QStringList scripts{QStringLiteral(".php"), QStringLiteral(".cgi"),
                                     QStringLiteral(".asp"), QStringLiteral(".aspx"),
                                     QStringLiteral(".jsp"), QStringLiteral(".pl"),
                                     QStringLiteral(".py")};
    const QString path = QUrl(url).path();
    const QString last = path.mid(path.lastIndexOf(u'/') + 1).toLower();
    for (const QString& script : scripts) {
        if (last.endsWith(script))
            return true;
    }
    return false;
}

QString DatePrefix(const QString& modified, const QString& picture) {
    const auto date = ParseDateText(modified);
    return date ? FormatDate(*date, picture) : modified;
}

} // namespace quarrix
