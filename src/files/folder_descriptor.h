#pragma once
// A folder held open by descriptor. Names made through it land in that folder whatever links are
// put on the way to it afterwards, and where it lies is read from the descriptor itself, so a
// check of its place is a check of the folder that is written to.
#include <QByteArray>
#include <QSet>
#include <QString>
#include <memory>
#include <mutex>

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
    // The same as the system's bytes, "" likewise.
    QByteArray canonicalBytes() const;
    // It still lies at these bytes (not ""), as canonicalBytes gave them: nothing is built for
    // the question, which is asked for every file.
    bool liesAt(const QByteArray& canonical) const;

    // Whether the folder may hold an entry of this name. Its names are read once, at the first
    // question, and then kept up to date by whoever makes or removes one through the descriptor
    // and notes it; a name another program makes after the reading is not seen, and forgetNames
    // has them read again at the next question. A folder that cannot be read, or holds more
    // names than are kept, may hold any. Safe from any thread.
    bool mayHold(const QByteArray& name) const;
    void noteMade(const QByteArray& name) const;
    void noteGone(const QByteArray& name) const;
    void forgetNames() const;

private:
    explicit FolderDescriptor(int fd);
    void readNames() const;
    qsizetype readLink(char* target, size_t size) const;

    const int fd_;
    const QByteArray self_; // its link in /proc
    mutable std::mutex namesLock_;
    mutable bool namesRead_ = false;
    mutable bool namesKnown_ = false; // the reading went through
    mutable QSet<QByteArray> names_;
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
