#pragma once
// The length of a media file as libavformat reads it from the file's container and streams.
#include "core/media_length_port.h"

namespace quarrix {

class AvMediaLength final : public MediaLengthPort {
public:
    double seconds(const QString& file) override;
};

// Makes the process-wide media reader libavformat's; the program calls it at start-up.
void installPlatformMediaLength();

} // namespace quarrix
