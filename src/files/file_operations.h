#pragma once
// Small file, folder and path operations the download engine rests on. Paths are native paths;
// volume paths ("MUSIC:/x") name a filesystem by its label (see drive_table.h).
#include <QString>
#include <QStringList>

namespace quarrix {

// The file-name part of an existing file at exactly that path, "" when there is none or on any
// error (folders do not count; no wildcards).
QString FileExists(const QString& path);

// "" when the path names an existing folder; otherwise the text after the last `separator` (the
// path separator when empty), or the whole path when it has none. With "/" it gives the last
// segment of a URL, "" for a URL ending in "/".
QString FileNameOf(const QString& path, const QString& separator);

// The path unchanged when it names an existing folder; otherwise the trimmed path, without
// surrounding double quotes, cut before its last separator (the whole trimmed path when it has
// none).
QString ParentOf(const QString& path);

// From the last "." to the end (".mp3"), "" without a "."; outer quotes are stripped first.
QString ExtensionOf(const QString& path);

// The drive of a path: the mount point of the filesystem that holds its absolute form (resolved
// against the program's folder), the volume name of a volume path, "" when neither can be told.
QString DriveLetterOf(const QString& path);

// Makes a path absolute against `base` (the program's folder when empty). Web addresses are kept;
// a path in double quotes loses them, an opening quote without a closing one gives ""; "./x" and
// other relative paths are joined to base; paths with "../" are normalised (the current folder of
// the process is never changed); absolute and volume paths are kept.
QString AbsolutePath(const QString& path, const QString& base);

// Replaces a leading "NAME:" of "NAME:/..." by the mount point of the first filesystem labelled
// NAME (letter case ignored); other paths, and names no filesystem carries, are returned unchanged.
QString ResolveVolumeName(const QString& path);

// Creates the folder and its missing parents. 0 on success (also when it exists), -1 when the path
// has no parent (empty, a root), a file is in the way or the file system refuses. `created`, when
// given, gains the folders made, outermost first.
int CreateFolderTree(const QString& path, QStringList* created = nullptr);

// The absolute path with its longest part that exists in canonical form (symbolic links followed,
// "." and ".." taken where the system takes them) and the rest as written, cleaned: two ways to one
// place give one text, also before the place is made. A dangling link counts as a name.
QString CanonicalPathAsFarAsItExists(const QString& path);

// Whether the absolute path is the absolute folder or lies below it, as the system reaches them:
// both compared by CanonicalPathAsFarAsItExists.
bool LiesWithinFolder(const QString& path, const QString& folder);

// Deletes a file, retrying up to 500 rounds 10 ms apart (yielding between rounds) while it remains.
// True when the file is gone at the end.
bool DeleteFileWithRetry(const QString& path);

// The free space in bytes of the filesystem at a mount point or path (a volume name or volume path
// resolved first), 0 when it cannot be read.
qint64 FreeSpaceOf(const QString& drive);

} // namespace quarrix
