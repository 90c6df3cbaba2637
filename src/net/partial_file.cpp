#include "net/partial_file.h"

#include "net/file_error_number.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quarrix {
namespace {

// Enough of the name to recognise a leftover, short enough to stay within any name length limit.
constexpr qsizetype kNameStemChars = 48;
constexpr int kNameAttempts = 16;

std::function<int()>& writeFailureHook() {
    static std::function<int()> hook;
    return hook;
}

QString temporaryName(const QString& targetPath) {
    const QFileInfo target(targetPath);
    const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
    return target.dir().filePath(
        QStringLiteral(".%1.%2.part").arg(target.fileName().left(kNameStemChars), suffix));
}

} // namespace

PartialFile::~PartialFile() {
    discard();
}

void PartialFile::setWriteFailureHook(std::function<int()> hook) {
    writeFailureHook() = std::move(hook);
}

int PartialFile::open(const QString& targetPath) {
    discard();
    if (QFileInfo(targetPath).isDir())
        return PathFileAccessError;
    targetPath_ = QFile::encodeName(targetPath);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temporaryPath_ = QFile::encodeName(temporaryName(targetPath));
        fd_ = ::open(temporaryPath_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0)
            return 0;
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    temporaryPath_.clear();
    return FileErrorNumber(error);
}

int PartialFile::write(const QByteArray& bytes) {
    if (fd_ < 0)
        return FileErrorNumber(EBADF);
    if (const auto& hook = writeFailureHook()) {
        if (const int error = hook())
            return FileErrorNumber(error);
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FileErrorNumber(errno);
        }
        data += written;
        left -= written;
    }
    return 0;
}

int PartialFile::commit() {
    if (fd_ < 0)
        return FileErrorNumber(EBADF);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temporaryPath_.constData(), targetPath_.constData()) != 0) {
        const int error = errno;
        ::unlink(temporaryPath_.constData());
        temporaryPath_.clear();
        return FileErrorNumber(error);
    }
    temporaryPath_.clear();
    return 0;
}

void PartialFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporaryPath_.isEmpty()) {
        ::unlink(temporaryPath_.constData());
        temporaryPath_.clear();
    }
}

} // namespace quarrix
