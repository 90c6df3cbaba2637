#pragma once
// Whether a capture left a playable file.
#include "capture/capture_watch.h"

#include <QString>

namespace quarrix {

// The file's playing length in seconds; 0 when it cannot be opened as media or tells none.
double MediaLengthSeconds(const QString& file);

// 0 when the file measures above 0 within 3 seconds (asked every 100 ms, 31 times), else -3: a tool
// may still be closing the file when it ends.
int CheckCapturedFile(const QString& saveFile);

// The same, except that a cancelled capture is never complete, whatever part of the stream its file
// holds; one ended at the capture limit is kept when it plays, even when a stop came with it.
int CheckedCaptureResult(const QString& saveFile, WatchEnd end);

} // namespace quarrix
