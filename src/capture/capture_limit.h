#pragma once
// How long one capture may run: the "capture limit" of the program's settings. An endless stream
// (a radio) would otherwise never end without a person, and stopping it would throw away what was
// recorded. At the limit the capture ends as a complete one: the tool is told to stop, the file is
// kept and checked.
#include <QElapsedTimer>

namespace quarrix {

class CaptureDeadline {
public:
    // The clock starts now, with the limit of the settings.
    CaptureDeadline();
    // The limit has passed, or an end was asked for while a limit is set.
    bool reached() const;

private:
    QElapsedTimer started_;
    qint64 limitMs_ = 0; // 0: none
};

// Asks the running capture to end as at its limit (a service being stopped): without a limit it
// has no effect, and the stop cancels the capture as before. It holds until cleared.
void EndCaptureAsAtLimit();
void ClearCaptureEndRequest();
// That request was made and a limit is set: the capture is kept, however its tool then ended.
bool CaptureKeptOnStop();

} // namespace quarrix
