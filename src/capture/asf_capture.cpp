/*
 * Works the tool through its child controls: start() finds the percentage label and presses the
 * button, then read() turns the label's text into progress. Without a label handle from start(),
 * read() goes by an empty text.
 */
#include "capture/asf_capture.h"

#include "automation/auto_answer.h"
#include "automation/window_search.h"
#include "automation/window_text.h"
#include "capture/capture_status.h"
#include "core/numeric_value.h"
#include "core/run_state.h"
#include "core/yield_port.h"

namespace quarrix {
namespace {

constexpr int kStartBudgetMs = 20000;
constexpr int kStartStepMs = 10;
constexpr int kPercentageLabel = 5;
constexpr int kStartButton = 3;

} // namespace

void AsfCapture::start() {
    // The budget counts requested pauses, not measured time: 20000 / 10 gives at most 2000 passes.
    for (int budget = kStartBudgetMs; budget > 0 && !runState().CancelRequested;
         budget -= kStartStepMs) {
        // Looked up afresh on each pass, before the press that ends the loop.
        percentage_ = NthChildWindow(window_, QStringLiteral("Static"), kPercentageLabel);
        if (const WindowHandle button =
                NthChildWindow(window_, QStringLiteral("Button"), kStartButton)) {
            ClickButton(button);
            return;
        }
        yieldPort().yield(kStartStepMs);
    }
}

bool AsfCapture::exists() {
    return !WindowClassName(window_).isEmpty();
}

void AsfCapture::read(QString& status, float& ratio) {
    const PercentProgress progress =
        PercentProgressOf(percentage_ ? WindowText(percentage_) : QString());
    ratio = progress.ratio;
    status = progress.status;
    if (NumericValue(status) == 0)
        AutoAnswer(QStringLiteral("500"), QStringLiteral("0"), kConfirmAnswerRule,
                   QStringLiteral("Y"), windowSystemPort().processId(window_));
}

} // namespace quarrix
