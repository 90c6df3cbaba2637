#include "download/save_folders.h"

#include "core/path_rules.h"
#include "download/save_path.h"
#include "files/file_operations.h"

#include <QFile>

namespace quarrix {
namespace {

// Descriptors stay well below the process's limit, which the transfers share.
constexpr qsizetype kHeldFoldersAtMost = 128;

bool within(const QString& canonical, const QString& root) {
    return root == PathSeparator() || canonical == root ||
           (canonical.startsWith(root) && canonical[root.size()] == PathSeparator());
}

} // namespace

QString SaveFolders::canonicalRoot(const QString& saveRoot) {
    if (const auto known = roots_.constFind(saveRoot); known != roots_.cend())
        return *known;
    // Kept only once the root exists: before, its text as written may still change meaning.
    if (const auto root = FolderDescriptor::Open(saveRoot)) {
        const QString canonical = root->canonicalPath();
        if (!canonical.isEmpty()) {
            roots_.insert(saveRoot, canonical);
            return canonical;
        }
    }
    return CanonicalPathAsFarAsItExists(saveRoot);
}

// Where it was checked: looked at again only when something may have moved it.
bool SaveFolders::stillThere(Held& held) {
    const quint64 changes = moves_.changes();
    if (held.watched && held.checkedAt == changes)
        return true;
    if (!held.folder.descriptor->liesAt(held.folder.canonicalBytes))
        return false;
    held.checkedAt = changes;
    return true;
}

std::optional<HeldFolder> SaveFolders::held(const QString& path, const QString& saveRoot,
                                            Place& place) {
    place = Place::Unknown;
    if (!IsAbsolutePath(path) || !IsAbsolutePath(saveRoot))
        return std::nullopt;
    if (const auto known = folders_.find(path); known != folders_.end()) {
        // A folder moved or removed meanwhile is looked at afresh.
        if (stillThere(*known)) {
            place = Place::Inside;
            return known->folder;
        }
        folders_.erase(known);
    }
    HeldFolder folder{FolderDescriptor::Open(path), {}, {}};
    if (!folder.descriptor)
        return std::nullopt;
    folder.canonicalBytes = folder.descriptor->canonicalBytes();
    if (folder.canonicalBytes.isEmpty())
        return std::nullopt;
    folder.canonical = QFile::decodeName(folder.canonicalBytes);
    if (!within(folder.canonical, canonicalRoot(saveRoot))) {
        place = Place::Outside;
        return std::nullopt;
    }
    if (folders_.size() >= kHeldFoldersAtMost)
        folders_.clear();
    // Watched from now on, and found in its place after that: a move before is seen by the look.
    Held kept{folder, moves_.watch(folder.canonicalBytes)};
    if (!kept.watched || !stillThere(kept))
        kept.watched = false;
    folders_.insert(path, kept);
    place = Place::Inside;
    return folder;
}

void SaveFolders::forgetNames() const {
    for (const Held& held : folders_)
        held.folder.descriptor->forgetNames();
}

QString SaveFolders::knownCanonical(const QString& path) const {
    const auto known = folders_.constFind(path);
    return known == folders_.cend() ? QString() : known->folder.canonical;
}

} // namespace quarrix

namespace quarrix {

const QString& SaveFolders::saveRootOf(const QString& savePath) {
    auto known = saveRoots_.find(savePath);
    if (known == saveRoots_.end())
        known = saveRoots_.insert(savePath, SaveRootOf(savePath));
    return *known;
}

} // namespace quarrix
