#include "download/completion_step.h"

#include "core/date_picture.h"
#include "core/process_outcome.h"
#include "core/run_state.h"
#include "core/run_status.h"
#include "core/yield_port.h"
#include "download/power_action.h"
#include "sitelist/auto_run.h"

namespace quarrix {
namespace {

constexpr int kCountdownMs = 5000;
constexpr int kTickMs = 100;

void showRemaining(const QString& text) {
    runStatus().lblFile = text;
    runStatus().notify();
}

// False when Cancel stopped the countdown.
bool countDown() {
    // 5000 ms in steps of 100 make 50 passes. The yield in each pass lets a click on Cancel be
    // handled, and the next pass sees the flag.
    for (int remaining = kCountdownMs; remaining >= 1;) {
        if (runState().CancelRequested)
            return false;
        remaining -= kTickMs;
        showRemaining(FormatNumber(remaining / 1000.0, QStringLiteral("0.0")));
        yieldPort().yield(kTickMs);
    }
    return true;
}

} // namespace

void RunCompletionStep(RunContext& run) {
    const CheckControl& box = run.ChkStandby;
    bool closing = !autoRunRequest().CompletionAction.isEmpty();
    if (box.value() == 1) {
        RunStatus& status = runStatus();
        status.cancelVisible = true;
        status.notify();
        SetStatus(box.caption() + QStringLiteral(" します。"), StatusRed);
        // The window counts down in tenths; a log reader needs the one line.
        EchoLine(QStringLiteral("%1 秒後に %2").arg(kCountdownMs / 1000).arg(box.caption()));
        if (countDown()) {
            if (!PowerAction(box.caption()))
                processOutcome().powerRefused = true;
            status.cancelVisible = false;
            status.notify();
        } else {
            SetStatus(QString(), StatusBlack);
            closing = false;
        }
    }
    // A stopped run (or countdown) says so at its end, also where stderr is the only reader.
    const QString endText = RunCancelledByUser() ? kCancelledStatus : QString();
    SetStatus(endText, StatusBlack);
    if (closing) {
        CloseProgram(run);
        return;
    }
    showRemaining(QString());
}

} // namespace quarrix
