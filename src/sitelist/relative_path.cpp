#include "sitelist/relative_path.h"

#include "core/path_rules.h"
#include "core/quotes.h"
#include "core/space_trim.h"
#include "files/file_operations.h"

#include <QFileInfo>

namespace quarrix {
namespace {

// A path climbing out of one filesystem into another breaks as soon as either is mounted
// elsewhere, so such a folder keeps its full path, as a folder on another drive would.
bool onOtherFilesystem(const QString& folder, const QString& base) {
    if (folder.isEmpty() || base.isEmpty() || folder.front() != base.front())
        return true;
    const QString folderDrive = DriveLetterOf(folder);
    const QString baseDrive = DriveLetterOf(base);
    return !folderDrive.isEmpty() && !baseDrive.isEmpty() && folderDrive != baseDrive;
}

} // namespace

QString RelativePath(const QString& folder, const QString& base) {
    const QChar separator = PathSeparator();
    const QString f = StripQuotePair(TrimSpaces(folder));
    QString p = StripQuotePair(TrimSpaces(base));
    if (QFileInfo(p).isDir() && !p.endsWith(separator))
        p += separator;
    if (onOtherFilesystem(f, p) || f.startsWith(QString(2, separator)))
        return f;

    const QStringList folderParts = f.split(separator);
    const QStringList baseParts = p.split(separator);
    const qsizetype common = std::min(folderParts.size(), baseParts.size());
    qsizetype k = 0;
    while (k < common && folderParts[k] == baseParts[k])
        ++k;
    QStringList parts;
    for (qsizetype i = k; i < baseParts.size() - 1; ++i)
        parts.append(QStringLiteral(".."));
    for (qsizetype i = k; i < folderParts.size(); ++i)
        parts.append(folderParts[i]);
    QString relative = parts.join(separator);
    if (relative.endsWith(separator))
        relative.chop(1);
    return relative;
}

} // namespace quarrix
