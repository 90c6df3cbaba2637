/*
 * Mounts a tmpfs with the mount command and takes it away with umount in the destructor. A
 * constructor that cannot mount leaves mounted_ false and the reason in whyNot_. Ask mounted()
 * before freeBytes() or leaveFree(), which work on whatever filesystem holds the folder.
 */
#include "support/small_filesystem.h"

#include "support/command_run.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <unistd.h>

namespace quarrix::test {

SmallFilesystem::SmallFilesystem(const QString& mountPoint, qint64 bytes)
    : mountPoint_(mountPoint), filler_(mountPoint + QStringLiteral("/.filler")) {
    if (::geteuid() != 0) {
        whyNot_ = QStringLiteral("mounting a small filesystem takes root");
        return;
    }
    if (!QDir().mkpath(mountPoint)) {
        whyNot_ = QStringLiteral("cannot make ") + mountPoint;
        return;
    }
    mounted_ = RunCommand(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=%1,mode=0755").arg(bytes), QStringLiteral("tmpfs"),
                           mountPoint},
                          &whyNot_);
}

SmallFilesystem::~SmallFilesystem() {
    // Lazily: a program a test started may still be closing its files.
    if (mounted_)
        RunCommand(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint_});
}

qint64 SmallFilesystem::freeBytes() const {
    QStorageInfo storage(mountPoint_);
    storage.refresh();
    return storage.bytesAvailable();
}

bool SmallFilesystem::leaveFree(qint64 bytes) {
    QFile filler(filler_);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // Asked to leave 10000 of 20480 bytes, the loop writes two pages and stops at 12288, since a
    // third would leave 8192.
    const QByteArray page(4096, 'f');
    // Bounded by the size of the filesystem: each round takes a page.
    for (qint64 room = freeBytes(); room - page.size() >= bytes; room = freeBytes()) {
        // The flush hands the page to the filesystem; left in QFile's buffer, it would not show in
        // the next freeBytes().
        if (filler.write(page) != page.size() || !filler.flush())
            return false;
    }
    return freeBytes() <= bytes + page.size();
}

} // namespace quarrix::test
