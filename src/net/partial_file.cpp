#include "net/partial_file.h"

#include "files/file_worker.h"

#include "files/folder_descriptor.h"
#include "net/file_error_number.h"
#include "net/resume_state.h"

#include <QFile>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace quarrix {
namespace {

// Enough of the name to recognise a leftover, short enough to stay within any name length limit.
constexpr qsizetype kNameStemBytes = 48;
constexpr int kNameAttempts = 16;

// Unnamed files get their name through their /proc link.
bool canLinkUnnamedFiles() {
    // Tested once; without this link an unnamed file could be written but not published by
    // linkUnnamed().
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

// The SHA-256 runs on a thread of its own beside the writes, on the same bytes: one after the
// other on the file worker they held a 1 GiB body to the sum of both.
FileWorker& hashWorker() {
    static FileWorker worker;
    return worker;
}

std::function<int()>& writeFailureHook() {
    static std::function<int()> hook;
    return hook;
}

// The file's steps as the system does them, one after the other; PartialFile hands them to the
// file worker.
class DiskFile {
public:
    DiskFile() = default;
    ~DiskFile();
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;

    void makeIn(std::shared_ptr<const FolderDescriptor> folder) { in_ = std::move(folder); }
    int open(const QString& targetPath);
    int openKept(const QString& targetPath, const QString& partPath, qint64 keepBytes);
    bool isKept() const { return kept_; }
    void keepOnDiscard() { keep_ = true; }
    int keepAs(const QString& partPath);
    bool isOpen() const { return fd_ >= 0; }
    int write(const char* data, qsizetype size);
    int commit(NameTaken taken);
    void discard();

private:
    void setTarget(const QString& targetPath);
    QByteArray nameFor(const QString& path) const;
    int folderFd() const;
    QByteArray temporaryName() const;
    int openNamed();
    int linkUnnamed(NameTaken taken);
    int renameInto(NameTaken taken);
    void forgetState();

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

} // namespace

DiskFile::~DiskFile() {
    discard();
}

void DiskFile::setTarget(const QString& targetPath) {
    targetPath_ = nameFor(targetPath);
    if (in_) {
        folder_.clear();
        return;
    }
    const qsizetype slash = targetPath_.lastIndexOf('/');
    folder_ = slash < 0 ? QByteArray(".") : targetPath_.left(slash + 1);
}

QByteArray DiskFile::nameFor(const QString& path) const {
    const QByteArray encoded = QFile::encodeName(path);
    return in_ ? encoded.mid(encoded.lastIndexOf('/') + 1) : encoded;
}

int DiskFile::folderFd() const {
    return in_ ? in_->fd() : AT_FDCWD;
}

int DiskFile::open(const QString& targetPath) {
    discard();
    setTarget(targetPath);
    if (canLinkUnnamedFiles())
        fd_ = ::openat(folderFd(), in_ ? "." : folder_.constData(),
                       O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        unnamed_ = true;
        return 0;
    }
    return openNamed();
}

int DiskFile::openKept(const QString& targetPath, const QString& partPath, qint64 keepBytes) {
    discard();
    setTarget(targetPath);
    unnamed_ = false;
    kept_ = true;
    keptPath_ = partPath;
    temporaryPath_ = nameFor(partPath);
    // Whatever a link planted under the name points to is not written through it.
    fd_ = ::openat(folderFd(), temporaryPath_.constData(),
                   O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd_ >= 0 && in_)
        in_->noteMade(temporaryPath_);
    // Cut only what is beyond: ext4 writes out a file cut to nothing when it is closed, which
    // held the window's thread at the commit of a 1 GiB body until the disk had most of it.
    struct stat status {};
    if (fd_ >= 0 && ::fstat(fd_, &status) == 0 &&
        (status.st_size == keepBytes || ::ftruncate(fd_, keepBytes) == 0) &&
        ::lseek(fd_, 0, SEEK_END) == keepBytes)
        return 0;
    const int error = errno;
    discard();
    return FileErrorNumber(error);
}

// The part takes the place of whatever is under its name: a leftover of another run, or a link.
int DiskFile::keepAs(const QString& partPath) {
    if (fd_ < 0 || kept_)
        return FileErrorNumber(EBADF);
    const QByteArray part = nameFor(partPath);
    if (unnamed_) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
        ::unlinkat(folderFd(), part.constData(), 0);
        if (::linkat(AT_FDCWD, self.constData(), folderFd(), part.constData(), AT_SYMLINK_FOLLOW) !=
            0)
            return FileErrorNumber(errno);
    } else if (::renameat(folderFd(), temporaryPath_.constData(), folderFd(), part.constData()) !=
               0) {
        return FileErrorNumber(errno);
    }
    if (in_)
        in_->noteMade(part);
    unnamed_ = false;
    kept_ = true;
    keptPath_ = partPath;
    temporaryPath_ = part;
    return 0;
}

QByteArray DiskFile::temporaryName() const {
    const QByteArray stem = targetPath_.mid(targetPath_.lastIndexOf('/') + 1).left(kNameStemBytes);
    return folder_ + '.' + stem + '.' +
           QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".part";
}

int DiskFile::openNamed() {
    unnamed_ = false;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporaryPath_ = temporaryName();
        fd_ = ::openat(folderFd(), temporaryPath_.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    temporaryPath_.clear();
    return FileErrorNumber(error);
}

int DiskFile::write(const char* data, qsizetype size) {
    if (fd_ < 0)
        return FileErrorNumber(EBADF);
    if (const auto& hook = writeFailureHook()) {
        if (const int error = hook())
            return FileErrorNumber(error);
    }
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FileErrorNumber(errno);
        }
        data += written;
        size -= written;
    }
    return 0;
}

// Gives the unnamed file the target's name; where a file of that name exists, the file gets a
// temporary name first and is renamed over it, so the old file is replaced in one step.
int DiskFile::linkUnnamed(NameTaken taken) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    if (::linkat(AT_FDCWD, self.constData(), folderFd(), targetPath_.constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    // A file that came meanwhile, after the look before the transfer, is as one found then.
    if (taken == NameTaken::Keep && FileIsThereAt(folderFd(), targetPath_.constData()))
        return kNameTaken;
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporaryPath_ = temporaryName();
        if (::linkat(AT_FDCWD, self.constData(), folderFd(), temporaryPath_.constData(),
                     AT_SYMLINK_FOLLOW) == 0)
            break;
        temporaryPath_.clear();
        if (errno != EEXIST)
            return errno;
    }
    if (temporaryPath_.isEmpty())
        return EEXIST;
    if (::renameat(folderFd(), temporaryPath_.constData(), folderFd(), targetPath_.constData()) !=
        0)
        return errno; // discard() removes the temporary name
    temporaryPath_.clear();
    return 0;
}

void DiskFile::forgetState() {
    const QByteArray state = nameFor(ResumeStatePath(keptPath_));
    ::unlinkat(folderFd(), state.constData(), 0);
    if (in_)
        in_->noteGone(state);
}

// Without replacing, a file under the name is kept; anything else there is replaced as before.
int DiskFile::renameInto(NameTaken taken) {
    const int folder = folderFd();
    if (taken == NameTaken::Keep) {
        if (::renameat2(folder, temporaryPath_.constData(), folder, targetPath_.constData(),
                        RENAME_NOREPLACE) == 0)
            return 0;
        // EINVAL: a file system that cannot rename without replacing.
        if (errno != EEXIST && errno != EINVAL)
            return errno;
        if (FileIsThereAt(folder, targetPath_.constData()))
            return kNameTaken;
    }
    return ::renameat(folder, temporaryPath_.constData(), folder, targetPath_.constData()) == 0
               ? 0
               : errno;
}

int DiskFile::commit(NameTaken taken) {
    if (fd_ < 0)
        return FileErrorNumber(EBADF);
    int error = 0;
    if (unnamed_) {
        error = linkUnnamed(taken);
        if (::close(fd_) != 0 && error == 0)
            error = errno;
        fd_ = -1;
    } else {
        error = ::close(fd_) != 0 ? errno : renameInto(taken);
        fd_ = -1;
        if (error == 0) {
            if (kept_)
                forgetState();
            temporaryPath_.clear();
        }
    }
    discard();
    if (error == kNameTaken)
        return kNameTaken;
    if (error == 0 && in_)
        in_->noteMade(targetPath_);
    return error ? FileErrorNumber(error) : 0;
}

void DiskFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryPath_.isEmpty()) {
        if (kept_ && !keep_)
            ForgetKeptPart(keptPath_, in_.get());
        else if (!kept_)
            ::unlinkat(folderFd(), temporaryPath_.constData(), 0);
        temporaryPath_.clear();
    }
    kept_ = keep_ = false;
    keptPath_.clear();
}

// How far a commit asked ahead has come.
enum class Soon { NotAsked, Pending, Done, Left };

struct PartialFile::Core {
    Core() { resetHash(); }
    int commitNow(NameTaken taken) {
        if (error) {
            file.discard();
            return error;
        }
        return file.commit(taken);
    }
    DiskFile file;
    std::atomic<int> error{0}; // the first error of an open or a write
    std::atomic<Soon> soon{Soon::NotAsked};
    int soonOutcome = 0; // written before soon becomes Done
    std::atomic<int> pending{0};
    std::atomic<int> hashPending{0}; // steps on the hash worker
    // OpenSSL's, which uses the processor's SHA instructions: Qt's own took a core at 250 MB/s.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash{EVP_MD_CTX_new(),
                                                                 &EVP_MD_CTX_free};
    void resetHash() { EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr); }
};

void PartialFile::setWriteFailureHook(std::function<int()> hook) {
    writeFailureHook() = std::move(hook);
}

PartialFile::PartialFile() : core_(std::make_shared<Core>()) {}

PartialFile::~PartialFile() {
    discard();
}

// The open goes with the first step after it: a small file is handed over once, not twice.
void PartialFile::post(std::function<void(Core&)> step, qsizetype bytes) {
    ++core_->pending;
    FileWorker::shared().post(
        [core = core_, opening = std::exchange(opening_, nullptr), step = std::move(step)] {
            if (opening)
                opening(*core);
            step(*core);
            --core->pending;
        },
        bytes);
}

bool PartialFile::busy() const {
    return core_->pending > 0;
}

int PartialFile::error() const {
    return core_->error;
}

void PartialFile::postHash(std::function<void(Core&)> step, qsizetype bytes) {
    ++core_->hashPending;
    hashWorker().post(
        [core = core_, afresh = std::exchange(hashAfresh_, false), step = std::move(step)] {
            if (afresh)
                core->resetHash();
            step(*core);
            --core->hashPending;
        },
        bytes);
}

void PartialFile::settle() {
    if (opening_)
        post([](Core&) {});
    if (busy() && !committed_)
        FileWorker::shared().waitFor([this] { return !busy(); });
}

int PartialFile::open(const QString& targetPath) {
    // An error of an earlier attempt's steps is no error of this one.
    opening_ = nullptr;
    settle();
    core_->error = 0;
    committed_ = hashWithWrites_ = false;
    open_ = true;
    kept_ = false;
    hashAfresh_ = true;
    opening_ = ([targetPath, in = in_](Core& core) {
        core.file.makeIn(in);
        if (const int error = core.file.open(targetPath))
            core.error = error;
    });
    return 0;
}

int PartialFile::openKept(const QString& targetPath, const QString& partPath, qint64 keepBytes) {
    opening_ = nullptr;
    settle();
    core_->error = 0;
    committed_ = hashWithWrites_ = false;
    open_ = true;
    kept_ = true;
    hashAfresh_ = true;
    opening_ = ([targetPath, partPath, keepBytes, in = in_](Core& core) {
        core.file.makeIn(in);
        if (const int error = core.file.openKept(targetPath, partPath, keepBytes))
            core.error = error;
    });
    return 0;
}

void PartialFile::keepOnDiscard() {
    post([](Core& core) { core.file.keepOnDiscard(); });
}

// Rare (a small body broke off): done at once, so its outcome decides what the transfer keeps.
int PartialFile::keepAs(const QString& partPath) {
    settle();
    const int error = core_->file.keepAs(partPath);
    if (error == 0)
        kept_ = true;
    return error;
}

int PartialFile::write(const char* data, qsizetype size) {
    if (const int error = core_->error)
        return error;
    // One copy, shared by the write and the hash.
    const QByteArray bytes(data, size);
    if (hashWithWrites_) {
        post(
            [bytes, afresh = std::exchange(hashAfresh_, false)](Core& core) {
                if (afresh)
                    core.resetHash();
                EVP_DigestUpdate(core.hash.get(), bytes.constData(), size_t(bytes.size()));
                if (!core.error)
                    core.error = core.file.write(bytes.constData(), bytes.size());
            },
            size);
        return 0;
    }
    post(
        [bytes](Core& core) {
            if (core.error)
                return;
            if (const int error = core.file.write(bytes.constData(), bytes.size()))
                core.error = error;
        },
        size);
    postHash(
        [bytes](Core& core) {
            EVP_DigestUpdate(core.hash.get(), bytes.constData(), size_t(bytes.size()));
        },
        size);
    return 0;
}

int PartialFile::commit(NameTaken taken) {
    open_ = kept_ = false;
    // The worker may still be leaving the commit's step, which is no reason to sleep until it
    // has: nothing after a commit waits for it.
    const bool ahead = core_->soon == Soon::Done;
    if (!ahead)
        settle();
    committed_ = true;
    if (core_->soon.exchange(Soon::NotAsked) == Soon::Done)
        return core_->soonOutcome;
    return core_->commitNow(taken);
}

void PartialFile::commitSoon(NameTaken taken, std::shared_ptr<CommitChain> chain) {
    core_->soon = Soon::Pending;
    post([taken, chain = std::move(chain)](Core& core) {
        if (chain->broken) {
            core.soon = Soon::Left;
            return;
        }
        core.soonOutcome = core.commitNow(taken);
        if (core.soonOutcome != 0 && core.soonOutcome != kNameTaken)
            chain->broken = true;
        core.soon = Soon::Done;
    });
}

bool PartialFile::commitPending() const {
    return core_->soon == Soon::Pending;
}

QString PartialFile::sha256() {
    settle();
    if (hashAfresh_)
        postHash([](Core&) {});
    // A write that failed fails the file, so the hash of every byte handed over is that of the
    // saved bytes.
    if (core_->hashPending > 0)
        hashWorker().waitFor([this] { return core_->hashPending == 0; });
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // On a copy: the hash may be asked again.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> copy{EVP_MD_CTX_new(),
                                                                       &EVP_MD_CTX_free};
    if (!EVP_MD_CTX_copy_ex(copy.get(), core_->hash.get()) ||
        !EVP_DigestFinal_ex(copy.get(), digest, &size))
        return {};
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(size)).toHex());
}

void PartialFile::discard() {
    // An open not handed over yet made nothing.
    opening_ = nullptr;
    if (!open_ && (committed_ || !busy()))
        return;
    open_ = kept_ = false;
    post([](Core& core) { core.file.discard(); });
    // Gone before the caller looks at the folder or its free space again; rare next to commits.
    settle();
}

} // namespace quarrix
