#pragma once
// The developer's switch (the command word "debug"): run-time errors are then left to surface
// where they arise instead of being caught and shown in a message box.
#include <QString>
#include <exception>

namespace quarrix {

bool DebugMode();
void SetDebugMode(bool on);

// An unexpected error as a message box shows it: a number, a space and the description.
QString RunTimeErrorText(const std::exception& error);

} // namespace quarrix
