#pragma once
// The unattended run that the command line asked for: what starts it, when, and how it ends. The
// start-up countdown reads it; a download run started by a button resets it.
#include "core/date_value.h"

#include <QString>

namespace quarrix {

struct AutoRunRequest {
    int AutoMode = 0;         // 1 after "auto"
    QString AutoStartTime;    // as typed after "auto"; empty starts at once
    QString CompletionAction; // "スタンバイ" ... "閉じる", or empty without "quit"
    int UseTaskTray = 0;      // 1 after "tasktray"

    void reset() { *this = AutoRunRequest{}; }
};

// The process-wide request.
AutoRunRequest& autoRunRequest();

// What one tick of the countdown timer does.
struct CountdownStep {
    enum Kind { Start, Cancel, Wait };
    Kind kind = Wait;
    QString remainingText; // for Wait: "hh:nn:ss - 開始までの時間" or "nn:ss - 開始までの時間"
};

// The start time of day minus the time of day now, in days; 0 for an empty start time. Times
// earlier today give a negative value: there is no roll-over to tomorrow.
double RemainingDays(const QString& autoStartTime, DateValue now);

// One tick: start when the time has come, else cancel when asked, else show what remains.
CountdownStep NextCountdownStep(const QString& autoStartTime, DateValue now, bool cancelRequested);

} // namespace quarrix
