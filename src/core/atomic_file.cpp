#include "core/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix {
namespace {

// A write takes far less; a temporary this old was left behind.
constexpr time_t kSettledSeconds = 60;

} // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // The data must be on the disk before the rename makes it the file, or a crash could leave an
    // empty file under the old name.
    if (::fsync(file.handle()) != 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

int RemoveLeftTemporaries(const QString& path) {
    const QFileInfo target(path);
    const QDir folder = target.dir();
    const QRegularExpression temporaryName(QStringLiteral("^") +
                                           QRegularExpression::escape(target.fileName()) +
                                           QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    int removed = 0;
    for (const QString& name : folder.entryList({target.fileName() + QStringLiteral(".??????")},
                                                QDir::Files | QDir::Hidden | QDir::System)) {
        if (!temporaryName.match(name).hasMatch())
            continue;
        const QByteArray local = QFile::encodeName(folder.filePath(name));
        struct stat info {};
        if (::lstat(local.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::getuid() || (info.st_mode & 07777) != (S_IRUSR | S_IWUSR))
            continue;
        // Another instance may be writing it this moment.
        if (info.st_mtime > ::time(nullptr) - kSettledSeconds)
            continue;
        removed += ::unlink(local.constData()) == 0 ? 1 : 0;
    }
    return removed;
}

} // namespace quarrix
