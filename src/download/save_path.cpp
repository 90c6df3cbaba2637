/*
 * Derives a file's address from its list row, and its folder and name from that address. FileUrlOf
 * comes first, as the other functions take the URL it yields. SaveFolderOf uses TreeSubFolder only
 * when the site's tree is to be kept, and all segments taken from a URL are filtered before they
 * become folders or a file name.
 */
#include "download/save_path.h"

#include "core/date_picture.h"
#include "core/path_rules.h"
#include "core/program_folder.h"
#include "crawl/file_list_row.h"
#include "crawl/url_resolution.h"
#include "files/file_operations.h"

namespace quarrix {
namespace {

const QString kExternalFolder = QStringLiteral("zz-External");

bool namesNoEntry(QStringView segment) {
    return segment.isEmpty() || segment == u"." || segment == u"..";
}

// Link texts and host names can carry ".." that the address rules collapse only once.
QString withoutStepsOut(const QString& folder) {
    QStringList kept;
    // Segments are dropped, not resolved: "a/../b//c" becomes a, b, c, with "a" kept although ".."
    // follows it.
    for (const QStringView segment : QStringView(folder).split(u'/'))
        if (!namesNoEntry(segment))
            kept.append(segment.toString());
    return kept.join(PathSeparator());
}

bool isAbsoluteAddress(const QString& url) {
    for (const char* scheme : {"mms://", "http://", "https://"})
        if (url.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

QString FileUrlOf(const FileListRow& row, const QString& rootUrl) {
    const QString& link = row[FileRowLink];
    const QString& base = row[FileRowBase];
    QString url = row[FileRowAbsolute].isEmpty() ? link : row[FileRowAbsolute];
    // The absolute address is only trusted when it lies below the page's base directory.
    if (!url.startsWith(base))
        url = link;
    // With a base the link itself is resolved, not the row's absolute field. An empty base lets
    // any text pass the prefix test above, so here that field can still be a relative one,
    // resolved against the root URL.
    if (!isAbsoluteAddress(url))
        url = base.isEmpty() ? ResolveLink(rootUrl, url) : ResolveLink(base, link);
    return url;
}

QString TreeSubFolder(const QString& url, const QString& rootBase, const QString& rootUrl) {
    // An empty folder is still a hit, meaning the root's own directory; only a missing value leads
    // on to the external folder.
    if (const auto below = FolderBelowRoots(url, rootBase, rootUrl))
        return withoutStepsOut(*below);
    const qsizetype scheme = url.indexOf(QStringLiteral("://"));
    if (scheme < 0)
        return kExternalFolder;
    // Skipping the three characters of "://" makes the host the first folder, so files of
    // different hosts stay apart.
    const QString place = withoutStepsOut(DirectoryOf(url).mid(scheme + 3));
    return place.isEmpty() ? kExternalFolder : kExternalFolder + PathSeparator() + place;
}

QString SaveFolderOf(const QString& url, const QString& savePath, bool treeFolder,
                     const QString& rootBase, const QString& rootUrl) {
    QString folder = ResolveVolumeName(savePath);
    if (treeFolder) {
        // Joined as a path below a folder, so no segment can pass for a drive or a server.
        const QString sub = TreeSubFolder(url, rootBase, rootUrl);
        // With an empty save path, "img" becomes "./img", a relative path that AbsolutePath below
        // places under the program's folder. An empty sub folder leaves the save path as it is.
        if (!sub.isEmpty())
            folder = folder.isEmpty() ? QStringLiteral("./") + sub
                                      : JoinLocalPath(folder, PathSeparator() + sub);
    }
    return AbsolutePath(folder, ProgramFolder());
}

QString SaveFileNameOf(const QString& url) {
    const QString name = FileNameOf(url, QStringLiteral("/"));
    return namesNoEntry(name) ? QString() : name;
}

QString DatePrefix(const QString& modified, const QString& picture) {
    const auto date = ParseDateText(modified);
    return date ? FormatDate(*date, picture) : modified;
}

} // namespace quarrix
