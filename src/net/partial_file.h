#pragma once
// A file that takes its target's name only once it is complete, so a failed, cancelled or killed
// transfer never leaves a truncated file under the final name. It is written unnamed where the
// filesystem allows (nothing is left behind even when the process is killed), else under a hidden
// temporary name beside the target. Errors are run-time error numbers (net/file_error_number.h),
// 0 for success.
#include <QByteArray>
#include <QString>
#include <functional>

namespace quarrix {

class PartialFile {
public:
    PartialFile() = default;
    ~PartialFile(); // discards what was not committed
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    int open(const QString& targetPath);
    // Writes under `partPath` (the kept name of net/resume_state.h), which survives a kill,
    // after the first `keepBytes` bytes already there; the rest of the file is cut off.
    int openKept(const QString& targetPath, const QString& partPath, qint64 keepBytes);
    bool isKept() const { return kept_; }
    // The next discard closes a kept file and leaves it, with its state, for a resume.
    void keepOnDiscard() { keep_ = true; }
    bool isOpen() const { return fd_ >= 0; }
    int write(const char* data, qsizetype size);
    // Replaces the target with what was written.
    int commit();
    void discard();

    // Lets tests fail writes: called before each write, a non-zero errno becomes that write's
    // error.
    static void setWriteFailureHook(std::function<int()> hook);

private:
    QByteArray temporaryName() const;
    int openNamed();
    int linkUnnamed();

    int fd_ = -1;
    bool unnamed_ = false;
    bool kept_ = false;
    bool keep_ = false;
    QByteArray folder_;
    QByteArray temporaryPath_;
    QByteArray targetPath_;
};

} // namespace quarrix
