#pragma once
// What VLC media player is given for one capture, one argument each: no text from a page can become
// a further argument or option.
#include <QString>
#include <QStringList>

namespace quarrix {

// VLC without a window, answering on its standard input and output (the interface is a Lua script,
// so Lua stays on), and kept to the one stream it is fed: no subtitle files sought beside the
// input, no cover art fetched from the network. The forced demuxer keeps Lua's playlist scripts
// out.
QStringList VlcInterfaceArguments();

struct VlcCaptureInput {
    QString source;     // the address the stream comes from: its extension decides copy or convert
    QString item;       // what VLC opens, such as "fd://5"
    QString demux;      // the one demuxer VLC reads the item with
    QString saveFile;   // the name the capture is saved under: its extension decides the container
    QString outputFile; // where VLC writes
};

// With the same extension on source and save file (ignoring case) the stream is copied unchanged
// and the end item quits VLC when it is over; otherwise the sound is converted to MP3 at 192 kbit/s
// in two channels and VLC stays until it is closed.
QStringList VlcCaptureArguments(const VlcCaptureInput& input);

// VLC's container for a save file: "asf" for .wma, .wmv and .asf, "ogg", "mp4" for .mp4 and .m4a,
// else "raw" (MP3 frames as they come).
QString VlcMuxFor(const QString& saveFile);

// A value inside a stream-output option, in double quotes with the characters VLC unescapes there
// (\ " ') escaped, so a file name can hold any of them, and braces and commas too.
QString VlcOptionValue(const QString& text);

} // namespace quarrix
