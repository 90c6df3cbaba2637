#include "core/atomic_file.h"

#include <QSaveFile>

#include <unistd.h>

namespace quarrix {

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

} // namespace quarrix
