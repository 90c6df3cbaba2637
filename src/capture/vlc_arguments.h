#pragma once
// What VLC media player is given for one capture, one argument each: no text from a page can become
// a further argument or option.
#include <QString>
#include <QStringList>

namespace quarrix {

// VLC without a window, answering on its standard input and output.
QStringList VlcInterfaceArguments();

// The source and its stream output into `saveFile`. With the same extension on both (ignoring
// case) the stream is copied unchanged and the end item quits VLC when it is over; otherwise the
// sound is converted to MP3 at 192 kbit/s in two channels and VLC stays until it is closed.
QStringList VlcCaptureArguments(const QString& source, const QString& saveFile);

// A value inside a stream-output option, in double quotes with the characters VLC unescapes there
// (\ " ') escaped, so a file name can hold any of them, and braces and commas too.
QString VlcOptionValue(const QString& text);

} // namespace quarrix
