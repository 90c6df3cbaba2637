/*
 * Probes a device's superblocks with libblkid and returns the label found there, or an empty
 * string at the first step that fails.
 */
#include "platform/filesystem_label.h"

#include <blkid.h>

namespace quarrix {

QString FilesystemLabel(const QByteArray& device) {
    if (!device.startsWith("/dev/"))
        return {};
    blkid_probe probe = blkid_new_probe_from_filename(device.constData());
    if (!probe)
        return {};
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL);
    QString label;
    const char* value = nullptr;
    size_t length = 0;
    if (blkid_do_safeprobe(probe) == 0 &&
        blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value)
        label = QString::fromUtf8(value);
    // The value belongs to the probe, so it is copied into the label before this.
    blkid_free_probe(probe);
    return label;
}

} // namespace quarrix
