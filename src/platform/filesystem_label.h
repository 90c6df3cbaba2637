#pragma once
// The label of a filesystem, read from its device.
#include <QByteArray>
#include <QString>

namespace quarrix {

// The label of the filesystem on a block device ("/dev/sdb1"), "" when it has none or the device
// cannot be read. Works without udev's /dev/disk/by-label, as in containers.
QString FilesystemLabel(const QByteArray& device);

} // namespace quarrix
