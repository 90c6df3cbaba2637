/*
 * Keeps a process-wide snapshot of the mounted filesystems and finds which one holds a path. The
 * snapshot is filled from the installed mount table, or from the system's when none is installed,
 * and stays as it is until rebuilt or cleared. Free space asked through the mount table is read
 * afresh instead.
 */
#include "files/drive_table.h"

#include "core/path_rules.h"
#include "platform/filesystem_label.h"

#include <QStorageInfo>

namespace quarrix {
namespace {

class SystemMountTable final : public MountTable {
public:
    QList<DriveEntry> drives() const override {
        QList<DriveEntry> drives;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            DriveEntry entry;
            entry.letter = volume.rootPath();
            // Qt finds labels through udev; without it the superblock tells.
            entry.volumeName = volume.name();
            if (entry.volumeName.isEmpty())
                entry.volumeName = FilesystemLabel(volume.device());
            if (volume.isValid() && volume.isReady()) {
                entry.totalSize = volume.bytesTotal();
                entry.freeSpace = volume.bytesAvailable();
            }
            drives.append(entry);
        }
        return drives;
    }

    std::optional<qint64> freeSpace(const QString& path) const override {
        const QStorageInfo volume(path);
        if (!volume.isValid() || !volume.isReady())
            return std::nullopt;
        return volume.bytesAvailable();
    }
};

MountTable* installed = nullptr;

struct Table {
    QList<DriveEntry> drives;
    bool built = false;
};

Table& table() {
    static Table table;
    return table;
}

bool holds(const QString& mountPoint, const QString& path) {
    // The root already ends in the separator, so the prefix test below would look for "//".
    if (mountPoint == QString(PathSeparator()))
        return IsAbsolutePath(path);
    // The added separator keeps "/media/music" from holding "/media/music2/a".
    return path == mountPoint || path.startsWith(mountPoint + PathSeparator());
}

} // namespace

MountTable& mountTable() {
    static SystemMountTable fallback;
    return installed ? *installed : fallback;
}

// Only the pointer is kept, so the object must outlive its use; null restores the system table. A
// snapshot already built is not dropped here.
void setMountTable(MountTable* mounts) {
    installed = mounts;
}

void BuildDriveTable() {
    table().drives = mountTable().drives();
    table().built = true;
}

const QList<DriveEntry>& driveTable() {
    if (!table().built)
        BuildDriveTable();
    return table().drives;
}

void ClearDriveTable() {
    table() = Table();
}

// The result points into `drives` and is valid only while that list is unchanged. For
// "/media/music/a", the 12 characters of "/media/music" beat the 1 of "/".
const DriveEntry* DriveHolding(const QList<DriveEntry>& drives, const QString& absolutePath) {
    const DriveEntry* best = nullptr;
    for (const DriveEntry& entry : drives) {
        if (entry.letter.isEmpty() || !holds(entry.letter, absolutePath))
            continue;
        // A later mount over the same point hides the earlier one.
        if (!best || entry.letter.size() >= best->letter.size())
            best = &entry;
    }
    return best;
}

} // namespace quarrix
