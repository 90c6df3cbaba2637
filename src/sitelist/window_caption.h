#pragma once
// The main window's title: the program's name and version, and the URL list it works on.
#include <QString>

namespace quarrix {

// "Quarrix 0.1.0", the plain title also shown after an unattended run.
QString ProgramTitle();

// The plain title, then "　-　" and the list's file name when a list file is current.
QString MainWindowCaption(const QString& urlListPath);

} // namespace quarrix
