#include "files/file_operations.h"

#include "core/path_rules.h"
#include "core/program_folder.h"
#include "core/quotes.h"
#include "core/space_trim.h"
#include "core/yield_port.h"
#include "files/drive_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace quarrix {
namespace {

const QString kParentStep = QStringLiteral("../");
const QString kVolumeSeparator = QStringLiteral(":/");

// Asked a few times for every file a download saves: one stat, without a file-info object.
bool isFolder(const QString& path) {
    struct stat entry {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &entry) == 0 &&
           S_ISDIR(entry.st_mode);
}

// A file, or a link that is no folder (a dangling link can still be deleted). Asked once per file
// a download saves: one look at the name tells it unless the name is a link.
bool fileIsThere(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    if (::lstat(name.constData(), &entry) != 0)
        return false;
    if (!S_ISLNK(entry.st_mode))
        return S_ISREG(entry.st_mode);
    struct stat target {};
    return ::stat(name.constData(), &target) != 0 || !S_ISDIR(target.st_mode);
}

// The folder that holds `path`: "/a/b" gives "/a", "/a" gives "/", "/" and "a" give "".
QString parentFolderName(const QString& path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(PathSeparator()))
        p.chop(1);
    const qsizetype cut = p.lastIndexOf(PathSeparator());
    if (cut < 0 || p.size() == 1)
        return {};
    return cut == 0 ? QString(PathSeparator()) : p.left(cut);
}

// "../" steps resolved by text, as the folder the system would change into; above the root is
// the root.
QString normalisedPath(const QString& path) {
    QString clean = QDir::cleanPath(path);
    const QString aboveRoot = PathSeparator() + QStringLiteral("..");
    while (clean == aboveRoot || clean.startsWith(aboveRoot + PathSeparator()))
        clean = clean.size() == aboveRoot.size() ? QString(PathSeparator()) : clean.mid(3);
    return clean;
}

const DriveEntry* driveLabelled(const QString& name) {
    for (const DriveEntry& entry : driveTable())
        if (!entry.volumeName.isEmpty() && entry.volumeName.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

// "NAME" + rest with NAME replaced by the mount point labelled NAME; empty when there is none.
QString onVolume(const QString& name, const QString& rest) {
    const DriveEntry* drive = driveLabelled(name);
    if (!drive)
        return {};
    QString mountPoint = drive->letter;
    while (mountPoint.endsWith(PathSeparator()))
        mountPoint.chop(1);
    if (mountPoint.isEmpty() && !rest.startsWith(PathSeparator()))
        return PathSeparator() + rest;
    return mountPoint + rest;
}

} // namespace

QString FileExists(const QString& path) {
    return fileIsThere(path) ? QFileInfo(path).fileName() : QString();
}

QString FileNameOf(const QString& path, const QString& separator) {
    if (isFolder(path))
        return {};
    const QString sep = separator.isEmpty() ? QString(PathSeparator()) : separator;
    const qsizetype cut = path.lastIndexOf(sep);
    return cut < 0 ? path : path.mid(cut + sep.size());
}

QString ParentOf(const QString& path) {
    if (isFolder(path))
        return path;
    QString p = TrimSpaces(path);
    p = StripQuotePair(p);
    const qsizetype cut = p.lastIndexOf(PathSeparator());
    return cut < 0 ? p : p.left(cut);
}

QString ExtensionOf(const QString& path) {
    const QString p = StripQuotes(path, false);
    const qsizetype dot = p.lastIndexOf(u'.');
    return dot < 0 ? QString() : p.mid(dot);
}

QString DriveLetterOf(const QString& path) {
    const QString absolute = StripQuotes(AbsolutePath(path, ProgramFolder()), false);
    if (const int prefix = VolumePrefixLength(absolute))
        return absolute.left(prefix);
    if (!IsAbsolutePath(absolute))
        return {};
    const DriveEntry* drive = DriveHolding(driveTable(), normalisedPath(absolute));
    return drive ? drive->letter : QString();
}

QString AbsolutePath(const QString& path, const QString& base) {
    QString folder = base.isEmpty() ? ProgramFolder() : base;
    if (path.isEmpty())
        return folder;
    const QString unquoted = StripQuotes(path, false);
    if (unquoted.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
        unquoted.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return path;
    QString p = TrimSpaces(path);
    if (p.startsWith(u'"')) {
        if (p.size() < 2 || !p.endsWith(u'"'))
            return {};
        p = p.mid(1, p.size() - 2);
    }
    if (isFolder(folder) && !folder.endsWith(PathSeparator()))
        folder += PathSeparator();
    const bool standsAlone = IsAbsolutePath(p) || VolumePrefixLength(p) > 0;
    if (p.contains(kParentStep))
        return normalisedPath(standsAlone ? p : folder + p);
    if (p.startsWith(QStringLiteral("./")))
        return folder + p.mid(2);
    return standsAlone ? p : folder + p;
}

QString ResolveVolumeName(const QString& path) {
    // The longest name before ":/", as a greedy "^(.+):/" would take it.
    const qsizetype colon = path.lastIndexOf(kVolumeSeparator);
    if (colon < 1 || path.left(colon).contains(u'\n'))
        return path;
    const QString resolved = onVolume(path.left(colon), path.mid(colon + 1));
    return resolved.isEmpty() ? path : resolved;
}

int CreateFolderTree(const QString& path, QStringList* created) {
    if (parentFolderName(path).isEmpty())
        return -1;
    if (isFolder(path))
        return 0;
    // Walk up to the first folder that exists, then create downwards.
    QStringList missing{path};
    QString current = parentFolderName(path);
    while (!isFolder(current)) {
        const QString up = parentFolderName(current);
        if (up.isEmpty())
            return -1;
        missing.prepend(current);
        current = up;
    }
    for (const QString& folder : missing) {
        if (isFolder(folder))
            continue;
        if (!QDir().mkdir(folder))
            return -1;
        if (created)
            created->append(folder);
    }
    return 0;
}

QString CanonicalPathAsFarAsItExists(const QString& path) {
    // Segment by segment, as the system walks a path: a ".." after a link steps up from where the
    // link leads, and the part after the first missing segment is taken as written.
    QStringList resolved;
    bool existing = true;
    // Not through QFileInfo, which takes ".." by the text.
    const QString absolute =
        IsAbsolutePath(path) ? path : QDir::currentPath() + PathSeparator() + path;
    for (const QString& segment : absolute.split(PathSeparator(), Qt::SkipEmptyParts)) {
        if (segment == u".")
            continue;
        if (segment == u"..") {
            if (!resolved.isEmpty())
                resolved.removeLast();
            existing = true;
            continue;
        }
        resolved.append(segment);
        if (!existing)
            continue;
        const QString sofar = PathSeparator() + resolved.join(PathSeparator());
        const QByteArray name = QFile::encodeName(sofar);
        struct stat entry {};
        if (::lstat(name.constData(), &entry) != 0) {
            existing = false;
        } else if (S_ISLNK(entry.st_mode)) {
            // A dangling link is a name like any other: writing at it replaces the link.
            const QString target = QFileInfo(sofar).canonicalFilePath();
            if (target.isEmpty())
                existing = false;
            else
                resolved = target.split(PathSeparator(), Qt::SkipEmptyParts);
        }
    }
    return PathSeparator() + resolved.join(PathSeparator());
}

bool LiesWithinFolder(const QString& path, const QString& folder) {
    if (!IsAbsolutePath(path) || !IsAbsolutePath(folder))
        return false;
    const QString canonicalPath = CanonicalPathAsFarAsItExists(path);
    const QString canonicalFolder = CanonicalPathAsFarAsItExists(folder);
    if (canonicalFolder == PathSeparator() || canonicalPath == canonicalFolder)
        return true;
    return canonicalPath.startsWith(canonicalFolder + PathSeparator());
}

bool DeleteFileWithRetry(const QString& path) {
    const QString p = StripQuotes(path, false);
    for (int round = 0; round < 500; ++round) {
        if (!fileIsThere(p))
            return true;
        QFile::remove(p);
        if (!fileIsThere(p))
            return true;
        yieldPort().yield(10);
    }
    return !fileIsThere(p);
}

qint64 FreeSpaceOf(const QString& drive) {
    QString target = ResolveVolumeName(drive);
    if (const int prefix = VolumePrefixLength(target)) {
        const QString resolved = onVolume(target.left(prefix - 1), target.mid(prefix));
        target = resolved.isEmpty() ? target : resolved;
    } else if (!target.isEmpty() && !target.contains(PathSeparator())) {
        // A bare volume name.
        const QString resolved = onVolume(target, QString());
        target = resolved.isEmpty() ? target : resolved;
    }
    if (!IsAbsolutePath(target))
        return 0;
    // Asked at its mount point, so a folder not created yet still tells its drive's space.
    const DriveEntry* holder = DriveHolding(driveTable(), normalisedPath(target));
    return mountTable().freeSpace(holder ? holder->letter : target).value_or(0);
}

} // namespace quarrix
