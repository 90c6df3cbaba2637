#pragma once
// A capture through VLC media player that reaches nothing but the address the program chose: the
// program fetches the stream itself (http and https only, redirects included) and feeds VLC the
// bytes through a pipe, so a redirect, a playlist or a folder can never make VLC open a local file
// or another address.
#include <QString>

namespace quarrix {

// Captures the stream at `source` into `saveFile` with VLC at `toolPath`. The file is written under
// a hidden name beside `saveFile` and takes its name only when it plays; otherwise nothing is left.
// A result of the capture port's table: CaptureNothing when a playlist on the way names no stream,
// CaptureImperfect when the address is not one the program fetches (http, https), the server gives
// no stream, or what it gives is not media.
int CaptureWithVlc(const QString& toolPath, const QString& source, const QString& saveFile);

} // namespace quarrix
