#include "files/folder_moves.h"

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace quarrix {
namespace {

// What moves a folder out from under a path: the folder itself moved, removed, replaced (its link
// count changes) or its file system gone; a folder in the watched one moved away, removed or put
// in the place of another. The entries of files (the run's own) are no reason, nor a folder made.
// The folder's removal shows only in the one above while a descriptor holds it. A folder further
// up holds the chain, so it cannot be removed or replaced and is watched only for being moved:
// its other events come from whatever else goes on in it. A watch on attributes also covers the
// entries, which costs the system a pass over all it knows of them (18 ms for a busy /tmp).
constexpr uint32_t kSelf = IN_MOVE_SELF | IN_DELETE_SELF | IN_ATTRIB;
constexpr uint32_t kChildren = IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE;
constexpr int kReadsAtMost = 64;

bool movesAFolder(const inotify_event& event) {
    if (event.mask & (IN_UNMOUNT | IN_IGNORED | IN_Q_OVERFLOW))
        return true;
    // An event of the watched folder itself names nothing; one of an entry in it names the entry.
    if (event.len == 0)
        return event.mask & kSelf;
    return (event.mask & kChildren) && (event.mask & IN_ISDIR);
}

} // namespace

FolderMoves::FolderMoves() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderMoves::~FolderMoves() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool FolderMoves::watch(const QByteArray& canonical) {
    if (fd_ < 0 || !canonical.startsWith('/'))
        return false;
    // A link put on the way is not followed: its folder is looked at by the caller's check.
    // Added to: a folder watched for its entries stays so when a folder inside it is watched too.
    constexpr uint32_t above =
        IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW | IN_ONLYDIR | IN_MASK_ADD;
    QByteArray path = canonical;
    for (int depth = 0; depth < 4096; ++depth) {
        const uint32_t mask = depth == 0   ? above | kSelf | kChildren
                              : depth == 1 ? above | kChildren
                                           : above;
        if (::inotify_add_watch(fd_, path.constData(), mask) < 0)
            return false;
        if (path == "/")
            return true;
        const qsizetype slash = path.lastIndexOf('/');
        path.truncate(slash == 0 ? 1 : slash);
    }
    return false;
}

quint64 FolderMoves::changes() {
    if (fd_ < 0)
        return ++changes_;
    alignas(inotify_event) char buffer[16 * 1024];
    bool changed = false;
    for (int read = 0; read < kReadsAtMost; ++read) {
        const ssize_t size = ::read(fd_, buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && errno == EAGAIN)
            break;
        if (size <= 0) {
            changed = true;
            break;
        }
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            changed = changed || movesAFolder(*event);
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
        // The queue may hold more than the reads allowed: whatever is left counts as a change.
        if (read == kReadsAtMost - 1)
            changed = true;
    }
    if (changed)
        ++changes_;
    return changes_;
}

} // namespace quarrix
