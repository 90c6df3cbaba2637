/*
 * Hands out the installed length reader or, while none is set, one that answers 0; the pointer is
 * borrowed and must outlive its use.
 */
#include "core/media_length_port.h"

namespace quarrix {
namespace {

class NoMediaReader final : public MediaLengthPort {
public:
    double seconds(const QString&) override { return 0; }
};

MediaLengthPort* installed = nullptr;

} // namespace

MediaLengthPort& mediaLengthPort() {
    static NoMediaReader fallback;
    return installed ? *installed : fallback;
}

void setMediaLengthPort(MediaLengthPort* port) {
    installed = port;
}

} // namespace quarrix
