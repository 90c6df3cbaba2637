#pragma once
// A file that takes its target's name only once it is complete, so a failed, cancelled or killed
// transfer never leaves a truncated file under the final name. It is written unnamed where the
// filesystem allows (nothing is left behind even when the process is killed), else under a hidden
// temporary name beside the target. Errors are run-time error numbers (net/file_error_number.h),
// 0 for success.
//
// Opening and writing run on the file worker (files/file_worker.h), in the order they are asked
// for, so the window's thread does not wait for the disk: an error of theirs shows in error() and
// in the next write. The commit waits for them and names the file in the caller's turn, or, asked
// ahead with commitSoon, on the file worker after them.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace quarrix {

class FolderDescriptor;

// What a commit does with a file already under the target's name.
enum class NameTaken { Replace, Keep };
// A commit that keeps the file it found under the name: nothing of this one stays.
inline constexpr int kNameTaken = -8;

// The commits asked ahead by one caller, which run on the file worker in the order asked. Once
// one fails the chain is broken: those after it are left for their callers' own commit, since
// the failure may be one after which they must not take their names.
struct CommitChain {
    std::atomic<bool> broken{false};
};

class PartialFile {
public:
    PartialFile();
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
    void keepOnDiscard();
    // What an open() file holds so far goes under `partPath`, where openKept would have put it,
    // and it is written on there. Done at once: its outcome is returned.
    int keepAs(const QString& partPath);
    bool isOpen() const { return open_; }
    // The body is small: its hash is taken in the steps of its writes, which spares waking the
    // hash's own thread for each file. Asked after an open, before the first write.
    void hashWithWrites() { hashWithWrites_ = true; }
    int write(const char* data, qsizetype size);
    // Gives what was written the target's name. A file there (a file, or a link that leads to no
    // folder) is replaced, or with NameTaken::Keep kept and kNameTaken returned; anything else in
    // the way is replaced where the system can.
    int commit(NameTaken taken = NameTaken::Replace);
    // The same commit, run on the file worker after the writes so the caller need not wait for
    // it; the next commit() gives its outcome, at once when commitPending() no longer holds.
    void commitSoon(NameTaken taken, std::shared_ptr<CommitChain> chain);
    bool commitPending() const;
    void discard();

    // Steps asked for have not all run yet.
    bool busy() const;
    // The first error of an open or write that has run; 0 none.
    int error() const;
    // Waits until every step asked for has run.
    void settle();
    // The SHA-256 (hex) of what was written since the last open, taken beside the writes as
    // they are handed over, so the saved file is not read again.
    QString sha256();

    // Lets tests fail writes: called before each write, a non-zero errno becomes that write's
    // error.
    static void setWriteFailureHook(std::function<int()> hook);

private:
    struct Core;
    void post(std::function<void(Core&)> step, qsizetype bytes = 0);
    void postHash(std::function<void(Core&)> step, qsizetype bytes = 0);

    std::shared_ptr<Core> core_;
    std::function<void(Core&)> opening_; // the open, handed over with the next step
    bool hashAfresh_ = false;            // the next hash step starts it over, as the open asked
    std::shared_ptr<const FolderDescriptor> in_;
    bool open_ = false;
    bool kept_ = false;
    bool committed_ = false; // since the last open: what is left on the worker needs no wait
    bool hashWithWrites_ = false;
};

} // namespace quarrix
