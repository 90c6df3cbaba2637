#pragma once
// A file that takes its target's name only once it is complete, so a failed, cancelled or killed
// transfer never leaves a truncated file under the final name. It is written unnamed where the
// filesystem allows (nothing is left behind even when the process is killed), else under a hidden
// temporary name beside the target. Errors are run-time error numbers (net/file_error_number.h),
// 0 for success.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace quarrix {

class FolderDescriptor;

class PartialFile {
public:
    PartialFile() = default;
    ~PartialFile(); // discards what was not committed
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    // From now on the target and its part are made in this folder through its descriptor, by
    // the last names of their paths, so nothing follows a link put on the way to the folder.
    void makeIn(std::shared_ptr<const FolderDescriptor> folder) { in_ = std::move(folder); }

    int open(const QString& targetPath);
    // Writes under `partPath` (the kept name of net/resume_state.h), which survives a kill,
    // after the first `keepBytes` bytes already there; the rest of the file is cut off.
    int openKept(const QString& targetPath, const QString& partPath, qint64 keepBytes);
    bool isKept() const { return kept_; }
    // The next discard closes a kept file and leaves it, with its state, for a resume.
    void keepOnDiscard() { keep_ = true; }
    // What an open() file holds so far goes under `partPath`, where openKept would have put it,
    // and it is written on there.
    int keepAs(const QString& partPath);
    bool isOpen() const { return fd_ >= 0; }
    int write(const char* data, qsizetype size);
    // Replaces the target with what was written.
    int commit();
    void discard();

    // Lets tests fail writes: called before each write, a non-zero errno becomes that write's
    // error.
    static void setWriteFailureHook(std::function<int()> hook);

private:
    void setTarget(const QString& targetPath);
    QByteArray nameFor(const QString& path) const;
    int folderFd() const;
    QByteArray temporaryName() const;
    int openNamed();
    int linkUnnamed();

    int fd_ = -1;
    bool unnamed_ = false;
    bool kept_ = false;
    bool keep_ = false;
    std::shared_ptr<const FolderDescriptor> in_;
    // With a folder descriptor the names below are relative to it, else paths.
    QByteArray folder_;
    QByteArray temporaryPath_;
    QByteArray targetPath_;
    QString keptPath_; // the kept part's path, for what is done to it by path
};

} // namespace quarrix
