#pragma once
// How long a media file plays. The platform reads it with the media libraries; tests script it.
#include <QString>

namespace quarrix {

class MediaLengthPort {
public:
    virtual ~MediaLengthPort() = default;
    // In seconds; 0 when the file cannot be opened as media or tells no length.
    virtual double seconds(const QString& file) = 0;
};

// Until the platform installs its reader every file measures 0.
MediaLengthPort& mediaLengthPort();
void setMediaLengthPort(MediaLengthPort* port);

} // namespace quarrix
