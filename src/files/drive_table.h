#pragma once
// The drive table: the mounted filesystems with their labels and sizes. A mount point plays the
// part of a drive letter and a filesystem label that of a volume name.
#include <QList>
#include <QString>
#include <optional>

namespace quarrix {

struct DriveEntry {
    QString letter;                  // mount point ("/", "/media/music")
    QString volumeName;              // filesystem label, "" when it has none or it cannot be read
    std::optional<qint64> totalSize; // bytes; empty when the filesystem is not ready
    std::optional<qint64> freeSpace; // bytes available to the user; empty when not ready
};

// Where the drives come from: the system's mount table, or a scripted one in tests.
class MountTable {
public:
    virtual ~MountTable() = default;
    // The mounted filesystems in the system's order.
    virtual QList<DriveEntry> drives() const = 0;
    // The current free space (bytes available to the user) of the filesystem holding `path`.
    virtual std::optional<qint64> freeSpace(const QString& path) const = 0;
};

MountTable& mountTable();
void setMountTable(MountTable* table);

// Rebuilds the process-wide table from the mount table.
void BuildDriveTable();

// The process-wide table; built on first use when no run has built it yet, so volume paths resolve
// in an unattended run and before the first download too.
const QList<DriveEntry>& driveTable();

// Forgets the table (tests, or when the mount table changes).
void ClearDriveTable();

// The entry whose mount point holds `absolutePath` (the longest matching mount point), or nullptr.
const DriveEntry* DriveHolding(const QList<DriveEntry>& drives, const QString& absolutePath);

} // namespace quarrix
