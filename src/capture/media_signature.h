#pragma once
// What kind of media the first bytes of a stream begin, told by the container's own signature. VLC
// is made to read a captured stream with that one demuxer: a text that VLC would take for a
// playlist and follow is never media here.
#include <QByteArray>
#include <QString>

namespace quarrix {

// VLC's demuxer for the stream that begins with `head`: "asf", "ogg", "mp4", "wav", "flacsys" or
// "es" (MPEG audio, ADTS AAC, a leading ID3 tag); "" when the bytes begin none of them.
QString VlcDemuxForHead(const QByteArray& head);

} // namespace quarrix
