#pragma once
// A folder held open by descriptor. Names made through it land in that folder whatever links are
// put on the way to it afterwards, and where it lies is read from the descriptor itself, so a
// check of its place is a check of the folder that is written to.
#include <QString>
#include <memory>

namespace quarrix {

class FolderDescriptor {
public:
    // The folder the path leads to (links followed); null when it is no folder that opens.
    static std::shared_ptr<const FolderDescriptor> Open(const QString& path);
    ~FolderDescriptor();
    FolderDescriptor(const FolderDescriptor&) = delete;
    FolderDescriptor& operator=(const FolderDescriptor&) = delete;

    int fd() const { return fd_; }
    // Where the folder lies now, canonical; "" when the system cannot tell (gone, no /proc).
    QString canonicalPath() const;

private:
    explicit FolderDescriptor(int fd) : fd_(fd) {}
    const int fd_;
};

// What a name in the folder is, the name itself not followed.
enum class EntryKind { Missing, Link, Folder, File, Other };
EntryKind EntryKindIn(const FolderDescriptor& folder, const QString& name);

// A name of one entry of a folder: no separator, not "" or a step.
bool IsSingleName(const QString& name);

// FileExists for a single name in the folder: a file, or a link that leads to no folder.
bool FileIsThereIn(const FolderDescriptor& folder, const QString& name);
// The same for a name relative to a folder's descriptor (AT_FDCWD: a path).
bool FileIsThereAt(int folderFd, const char* name);

} // namespace quarrix
