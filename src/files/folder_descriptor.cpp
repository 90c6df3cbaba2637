/*
 * Holds a folder open through one descriptor and answers questions about it: where it lies now,
 * read from the descriptor's link in /proc, and which names it may hold, from a set read at the
 * first question. That set and its two flags are shared by the threads that ask and guarded by one
 * lock. The free functions below keep no state and ask the system about a single name each time.
 */
#include "files/folder_descriptor.h"

#include "core/path_rules.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix {

std::shared_ptr<const FolderDescriptor> FolderDescriptor::Open(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    // O_PATH needs no right to read the folder and still serves the calls that take a folder
    // descriptor, but its entries cannot be listed through it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::shared_ptr<const FolderDescriptor>(new FolderDescriptor(fd));
}

FolderDescriptor::FolderDescriptor(int fd)
    : fd_(fd), self_("/proc/self/fd/" + QByteArray::number(fd)) {}

FolderDescriptor::~FolderDescriptor() {
    ::close(fd_);
}

// The link's length, 0 when it tells no place. A folder removed meanwhile reads as "PATH
// (deleted)": such a text is left to the slow way, which also serves a folder really named so.
qsizetype FolderDescriptor::readLink(char* target, size_t size) const {
    const ssize_t length = ::readlink(self_.constData(), target, size);
    // readlink cuts a longer text without an error, so a length equal to the buffer's may be a cut
    // path and counts as none.
    if (length <= 0 || length >= ssize_t(size) || target[0] != '/')
        return 0;
    static constexpr QByteArrayView kDeleted(" (deleted)");
    if (QByteArrayView(target, length).endsWith(kDeleted))
        return 0;
    return length;
}

QByteArray FolderDescriptor::canonicalBytes() const {
    char target[PATH_MAX];
    return QByteArray(target, readLink(target, sizeof target));
}

QString FolderDescriptor::canonicalPath() const {
    return QFile::decodeName(canonicalBytes());
}

bool FolderDescriptor::liesAt(const QByteArray& canonical) const {
    char target[PATH_MAX];
    const qsizetype length = readLink(target, sizeof target);
    return length > 0 && QByteArrayView(target, length) == canonical;
}

namespace {

// Enough for any folder a run fills; a bigger one is looked at name by name.
constexpr qsizetype kNamesKeptAtMost = 1 << 17;

} // namespace

// One pass over the folder instead of a look per name: the caller holds the lock.
void FolderDescriptor::readNames() const {
    // Set before anything can fail: a folder that does not open is not tried again at each
    // question, only after forgetNames.
    namesRead_ = true;
    names_.clear();
    // Opening "." from the held descriptor gives a listable one of the same folder, even if its
    // path leads elsewhere by now.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* const folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return;
    }
    // readdir returns null both at the end and on an error, and only errno tells them apart.
    errno = 0;
    bool whole = true;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // Exactly 131072 names still count as a whole reading; one more ends it.
        if (names_.size() >= kNamesKeptAtMost) {
            whole = false;
            break;
        }
        names_.insert(name);
    }
    // Taken before closedir, which may change errno.
    namesKnown_ = whole && errno == 0;
    ::closedir(folder);
    // Part of the names would deny entries that are there, so none are kept.
    if (!namesKnown_)
        names_ = {};
}

bool FolderDescriptor::mayHold(const QByteArray& name) const {
    const std::lock_guard lock(namesLock_);
    if (!namesRead_)
        readNames();
    return !namesKnown_ || names_.contains(name);
}

void FolderDescriptor::noteMade(const QByteArray& name) const {
    const std::lock_guard lock(namesLock_);
    // Without a complete set there is nothing to add to: a name made before the first reading is
    // found by it.
    if (namesKnown_)
        names_.insert(name);
}

void FolderDescriptor::noteGone(const QByteArray& name) const {
    const std::lock_guard lock(namesLock_);
    names_.remove(name);
}

void FolderDescriptor::forgetNames() const {
    const std::lock_guard lock(namesLock_);
    namesRead_ = namesKnown_ = false;
    names_ = {};
}

EntryKind EntryKindIn(const FolderDescriptor& folder, const QString& name) {
    struct stat entry {};
    // Only ENOENT says that the name is free; a refused look, such as EACCES, gives Other.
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
    // A link that leads nowhere fails this second look, which follows it, and so counts as a file.
    return ::fstatat(folderFd, name, &target, 0) != 0 || !S_ISDIR(target.st_mode);
}

} // namespace quarrix
