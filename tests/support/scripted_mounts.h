#pragma once
// A mount table a test writes itself: its drives and their free space.
#include "files/drive_table.h"

#include <QHash>

namespace quarrix::test {

class ScriptedMounts final : public MountTable {
public:
    ScriptedMounts() {
        setMountTable(this);
        ClearDriveTable();
    }
    ~ScriptedMounts() override {
        setMountTable(nullptr);
        ClearDriveTable();
    }
    QList<DriveEntry> drives() const override { return entries; }
    // Free space is known for mount points only, as the system answers for the filesystem.
    std::optional<qint64> freeSpace(const QString& path) const override {
        for (const DriveEntry& entry : entries)
            if (entry.letter == path)
                return entry.freeSpace;
        return std::nullopt;
    }
    void add(const QString& mountPoint, const QString& label, std::optional<qint64> free = 0) {
        entries.append(
            {mountPoint, label, free ? std::optional<qint64>(*free * 4) : std::nullopt, free});
    }
    QList<DriveEntry> entries;
};

} // namespace quarrix::test
