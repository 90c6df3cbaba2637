#include "files/folder_descriptor.h"

#include "core/path_rules.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix {

std::shared_ptr<const FolderDescriptor> FolderDescriptor::Open(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::shared_ptr<const FolderDescriptor>(new FolderDescriptor(fd));
}

FolderDescriptor::~FolderDescriptor() {
    ::close(fd_);
}

QString FolderDescriptor::canonicalPath() const {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    char target[PATH_MAX];
    const ssize_t size = ::readlink(self.constData(), target, sizeof target);
    // A folder removed meanwhile reads as "PATH (deleted)": such a text is left to the slow way,
    // which also serves a folder really named so.
    if (size <= 0 || size >= ssize_t(sizeof target) || target[0] != '/')
        return {};
    const QByteArray text(target, size);
    if (text.endsWith(" (deleted)"))
        return {};
    return QFile::decodeName(text);
}

EntryKind EntryKindIn(const FolderDescriptor& folder, const QString& name) {
    struct stat entry {};
    if (::fstatat(folder.fd(), QFile::encodeName(name).constData(), &entry, AT_SYMLINK_NOFOLLOW) !=
        0)
        return errno == ENOENT ? EntryKind::Missing : EntryKind::Other;
    if (S_ISLNK(entry.st_mode))
        return EntryKind::Link;
    if (S_ISDIR(entry.st_mode))
        return EntryKind::Folder;
    return S_ISREG(entry.st_mode) ? EntryKind::File : EntryKind::Other;
}

bool IsSingleName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(PathSeparator()) &&
           !name.contains(QChar(0));
}

bool FileIsThereIn(const FolderDescriptor& folder, const QString& name) {
    return FileIsThereAt(folder.fd(), QFile::encodeName(name).constData());
}

bool FileIsThereAt(int folderFd, const char* name) {
    struct stat entry {};
    if (::fstatat(folderFd, name, &entry, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(entry.st_mode))
        return S_ISREG(entry.st_mode);
    struct stat target {};
    return ::fstatat(folderFd, name, &target, 0) != 0 || !S_ISDIR(target.st_mode);
}

} // namespace quarrix
