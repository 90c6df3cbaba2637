#pragma once
// The rule every save path keeps, checked from the outside: the folder and the file a download
// would make for an address lie in the save folder, and no name on the way can be read as a step,
// a separator or a drive. Shared by the property test and the fuzz targets.
#include "download/save_path.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace quarrix::test {

// What is wrong with the save path of `url` below `saveRoot` (an absolute folder without links,
// which `savePath` names); "" when nothing is.
inline QString SavePathFault(const QString& url, const QString& savePath, const QString& saveRoot,
                             const QString& rootBase, const QString& rootUrl) {
    const QString root = QDir::cleanPath(saveRoot);
    const QString folder = SaveFolderOf(url, savePath, true, rootBase, rootUrl);
    const QString name = SaveFileNameOf(url);
    const QString cleanFolder = QDir::cleanPath(folder);
    if (cleanFolder != root && !cleanFolder.startsWith(root + u'/'))
        return QStringLiteral("folder outside: ") + folder;
    if (!name.isEmpty() && !QDir::cleanPath(folder + u'/' + name).startsWith(root + u'/'))
        return QStringLiteral("file outside: ") + folder + QStringLiteral(" + ") + name;
    QStringList names = folder.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    if (!name.isEmpty())
        names.append(name);
    for (const QString& part : names) {
        const QString trimmed = part.trimmed();
        if (trimmed == u"." || trimmed == u".." || part.contains(u'\\') || part.contains(u'/'))
            return QStringLiteral("a step or separator in a name: ") + part;
    }
    for (const QString& part : folder.mid(root.size()).split(u'/', Qt::SkipEmptyParts))
        if (part.contains(u':'))
            return QStringLiteral("a drive-like folder name: ") + part;
    if (SaveFolderOf(url, savePath, false, rootBase, rootUrl) != SaveRootOf(savePath))
        return QStringLiteral("without the tree the folder is not the save folder");
    return {};
}

} // namespace quarrix::test
