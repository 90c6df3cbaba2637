#pragma once
// What follows a bulk run: the completion action after a five-second countdown that Cancel stops,
// and closing the program when the unattended run asked for it.
#include "download/run_context.h"

namespace quarrix {

// With the completion box ticked: counts down in lblFile (4.9 ... 0.0, a tenth of a second each),
// then performs the box's action unless Cancel was pressed. Closes the program when the unattended
// run named a completion word, except after a cancelled countdown.
void RunCompletionStep(RunContext& run);

} // namespace quarrix
