#pragma once
// A file that is written under a temporary name beside its target and takes the target's name only
// once it is complete, so a failed, cancelled or killed transfer never leaves a truncated file
// under the final name. Errors are run-time error numbers (net/file_error_number.h), 0 for success.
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
    int write(const QByteArray& bytes);
    // Replaces the target with what was written.
    int commit();
    void discard();

    // Lets tests fail writes: called before each write, a non-zero errno becomes that write's
    // error.
    static void setWriteFailureHook(std::function<int()> hook);

private:
    int fd_ = -1;
    QByteArray temporaryPath_;
    QByteArray targetPath_;
};

} // namespace quarrix
