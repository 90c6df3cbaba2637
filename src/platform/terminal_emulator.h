#pragma once
// Running a program that needs a terminal (an entry with Terminal=true, such as vim or nano) inside
// the desktop's terminal emulator.
#include <QStringList>

namespace quarrix {

// The command line that runs the program with its arguments in a terminal window:
// x-terminal-emulator (Debian's choice of terminal) with -e, else the first terminal of the known
// desktops found on PATH, the session's own desktop's first. Empty when there is none.
QStringList InTerminal(const QString& program, const QStringList& arguments);

} // namespace quarrix
