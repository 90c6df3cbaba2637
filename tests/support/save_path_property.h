#pragma once
// The rule every save path keeps, checked from the outside: the folder and the file a download
// would make for an address lie in the save folder, and no name on the way can be read as a step,
// a separator or a drive. Shared by the property test and the fuzz targets.
#include "download/save_path.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace quarrix::test {

// Whether `path` is `folder` or lies below it, by their texts with "." and ".." steps taken.
inline bool LiesBelowByText(const QString& path, const QString& folder, bool folderItself) {
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    if (folderItself && p == f)
        return true;
    return p.startsWith(f.endsWith(u'/') ? f : f + u'/') && p.size() > f.size();
}

// What is wrong with the save path of `url` below `saveRoot`, the folder `savePath` names (given
// as the test knows it); "" when nothing is.
inline QString SavePathFault(const QString& url, const QString& savePath, const QString& saveRoot,
                             const QString& rootBase, const QString& rootUrl) {
    const QString folder = SaveFolderOf(url, savePath, true, rootBase, rootUrl);
    const QString name = SaveFileNameOf(url);
    if (!LiesBelowByText(folder, saveRoot, true))
        return QStringLiteral("folder outside: ") + folder;
    if (!name.isEmpty() && !LiesBelowByText(folder + u'/' + name, saveRoot, false))
        return QStringLiteral("file outside: ") + folder + QStringLiteral(" + ") + name;
    if (SaveFolderOf(url, savePath, false, rootBase, rootUrl) != SaveRootOf(savePath))
        return QStringLiteral("without the tree the folder is not the save folder");
    QString root = SaveRootOf(savePath);
    while (root.endsWith(u'/'))
        root.chop(1);
    if (folder != root && !folder.startsWith(root + u'/') && folder != root + u'/')
        return QStringLiteral("the tree folder is not below the save folder's text: ") + folder;
    const QStringList folders = folder.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : folders + QStringList{name}) {
        const QString trimmed = part.trimmed();
        if (trimmed == u"." || trimmed == u".." || part.contains(u'\\'))
            return QStringLiteral("a step or separator in a name: ") + part;
    }
    for (const QString& part : folders)
        if (part.contains(u':'))
            return QStringLiteral("a drive-like folder name: ") + part;
    return {};
}

} // namespace quarrix::test
