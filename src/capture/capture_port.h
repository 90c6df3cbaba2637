#pragma once
// Where the download engine hands a streaming address to be captured into a file: the configured
// outside tool captures it unless a test installs a port of its own.
#include <QString>

namespace quarrix {

// Capture result codes.
enum CaptureResult : int {
    CaptureComplete = 0,     // the saved file has a media length
    CaptureNothing = 3,      // no stream to capture: no address, or the server gave none
    CaptureNoWindow = -1,    // the tool started but its window was not found
    CaptureImperfect = -3,   // the saved file has no media length
    CaptureToolMissing = -5, // the configured tool is not installed
};

class CapturePort {
public:
    virtual ~CapturePort() = default;
    // Captures the stream behind `url` (the file list's address) into `saveFile`.
    virtual int CaptureStream(const QString& url, const QString& saveFile) = 0;
};

CapturePort& capturePort();
void setCapturePort(CapturePort* port); // nullptr: back to the configured tool

// The engine's entry.
int CaptureStream(const QString& url, const QString& saveFile);

} // namespace quarrix
