#pragma once
// A small tmpfs of a test's own, mounted on a folder and filled up to what a test leaves free: a
// disk that is really full, whatever disk the tests run on. Mounting takes root; where the machine
// does not allow it, mounted() is false and the test skips with the reason.
#include <QString>

namespace quarrix::test {

class SmallFilesystem {
public:
    // Mounts `bytes` of tmpfs on the folder, which is made when missing.
    SmallFilesystem(const QString& mountPoint, qint64 bytes);
    ~SmallFilesystem();
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool mounted() const { return mounted_; }
    QString whyNot() const { return whyNot_; }
    // The bytes a new file may still take, in whole pages.
    qint64 freeBytes() const;
    // Fills the filesystem with a file of its own until `bytes` are left (rounded down to pages).
    bool leaveFree(qint64 bytes);

private:
    QString mountPoint_;
    QString filler_;
    bool mounted_ = false;
    QString whyNot_;
};

} // namespace quarrix::test
